/*
 * Builds a read-only row of tag boxes from a data set and keeps the frame's height matched to
 * them. update runs cleanup, build and sizeRecalc in that order: the old boxes leave the flow
 * layout and are deleted, one box is made per record with its translated full name, then the
 * flow's height at the current width gives contentHeight_, which sizeUpdate applies to the
 * expander and the frame. A TDataSource bound to the data set calls update on each state change, a
 * language change rebuilds too, and a resize only recalculates the height.
 */
#include "coregui/sessions/TFmeTagsView.h"

#include <QEvent>
#include <QVBoxLayout>

#include "coregui/sessions/KyTagViewElement.h"
#include "db/TDataSet.h"
#include "db/TDataSource.h"
#include "kycore/KyStringI18n.h"
#include "widgets/KyExpander.h"
#include "widgets/KyFlowLayout.h"

TFmeTagsView::TFmeTagsView(TComponent* owner, QWidget* parent) : TFrame(owner, parent) {
    resize(377, 26);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    expander_ = new KyExpander(this);
    expander_->setObjectName("expander_");
    expander_->contentSizeSet(25);
    lay->addWidget(expander_);
    auto* contentLay = new QVBoxLayout(expander_->contentGet());
    contentLay->setContentsMargins(0, 0, 0, 0);
    layTags_ = new QWidget(expander_->contentGet());
    layTags_->setObjectName("layTags_");
    contentLay->addWidget(layTags_);
    flow_ = new KyFlowLayout(layTags_);
    flow_->setContentsMargins(2, 0, 0, 0);
    tagsSource_ = new TDataSource(nullptr, this);
    // Any state change reported by the source throws away all boxes and builds them again.
    tagsSource_->OnStateChange = [this](TDataSource*) { onDataStateChange(); };
    connect(expander_, &KyExpander::expandedChanged, this, [this] { sizeUpdate(); });
    // With no data set yet, the frame starts as high as the expander's header plus whatever the
    // empty flow reports.
    sizeRecalc();
}

TFmeTagsView::~TFmeTagsView() {
    // Unbinds the source and empties the boxes before the frame goes, so no later state change of
    // the data set reaches this frame.
    dsTagsSet(nullptr);
}

void TFmeTagsView::dsTagsSet(TDataSet* ds) {
    // Setting the same data set again does nothing, so there is no rebuild.
    if (ds == tagsDataSet_) return;
    tagsDataSet_ = ds;
    tagsSource_->SetDataSet(ds);
    update();
}

void TFmeTagsView::update() {
    cleanup();
    build();
    sizeRecalc();
}

void TFmeTagsView::cleanup() {
    // No boxes: nothing to remove, and updates are not toggled.
    if (elements_.empty()) return;
    // Painting is off while the boxes go, and comes back once all are gone.
    layTags_->setUpdatesEnabled(false);
    for (KyTagViewElement* e : elements_) {
        flow_->removeWidget(e);
        delete e;
    }
    elements_.clear();
    layTags_->setUpdatesEnabled(true);
}

void TFmeTagsView::build() {
    if (!tagsDataSet_ || !tagsDataSet_->Active()) return;
    const TField* name = tagsDataSet_->FieldByName("name");
    const TField* fullName = tagsDataSet_->FieldByName("full_name");
    const TField* value = tagsDataSet_->FieldByName("tag_value");
    layTags_->setUpdatesEnabled(false);
    for (int r = 0; r < tagsDataSet_->RecordCount(); ++r) {
        // The title is full_name translated into the current language, which is why a language
        // change rebuilds every box.
        const KyString title =
            KyStringI18n::translate(tagsDataSet_->ValueAtRow(r, fullName).asString());
        auto* e = new KyTagViewElement(this, tagsDataSet_->ValueAtRow(r, name).asString(), title,
                                       tagsDataSet_->ValueAtRow(r, value).asString());
        e->setParent(layTags_);
        flow_->addWidget(e);
        // Shown explicitly, since a child added to a parent that is already visible stays hidden
        // otherwise.
        e->show();
        elements_.push_back(e);
    }
    layTags_->setUpdatesEnabled(true);
}

void TFmeTagsView::sizeRecalc() {
    // Before the boxes are shown the frame's width stands for theirs.
    const int w = layTags_->isVisible() ? layTags_->width() : std::max(width() - 2, 100);
    // The flow's height for width w; e.g. a hidden 300-wide frame gives w 298, an 80-wide one
    // gives w 100.
    const int h = flow_->contentsHeightGet(w);
    // A flow under 10 pixels high counts as no boxes and gives 0; otherwise 8 is added, e.g. 42
    // becomes 50.
    contentHeight_ = h < 10 ? 0 : float(h + 8);
    sizeUpdate();
}

void TFmeTagsView::sizeUpdate() {
    // The expander gets the content height even while collapsed, so expanding later shows it at
    // once.
    expander_->contentSizeSet(int(contentHeight_));
    // E.g. a header of 24 and content of 50 give 74 while expanded, 24 while collapsed.
    setFixedHeight(expander_->headerHeightGet() +
                   (expander_->isExpanded() ? int(contentHeight_) : 0));
}

int TFmeTagsView::heightFirstLineGet() const {
    int line = 0;
    // The first line is every box on the first box's y; with no boxes the loop never runs, so
    // front() is not reached.
    if (expander_->isExpanded())
        for (const KyTagViewElement* e : elements_)
            if (e->y() == elements_.front()->y()) line = std::max(line, e->height());
    return expander_->headerHeightGet() + line;
}

void TFmeTagsView::onDataStateChange() {
    update();
}

void TFmeTagsView::changeEvent(QEvent* event) {
    TFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) update();
}

void TFmeTagsView::resizeEvent(QResizeEvent* event) {
    TFrame::resizeEvent(event);
    // The flow wraps by width, so a new width can change the number of lines and so the height.
    sizeRecalc();
}
