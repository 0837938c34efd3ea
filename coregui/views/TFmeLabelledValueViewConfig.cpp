/*
 * Builds a frame with two side-by-side lists of link items, visible on the left and hidden on the
 * right, and a column of four icon buttons between them, each driven by an action. prepare fills
 * the lists from a data view's labelled-value components and places each indexed link by its
 * current visibility. The buttons and the partnered list boxes then move items between the lists,
 * and actionsUpdate re-enables the actions after every move or selection change. The links
 * themselves are untouched until apply writes each list's visibility back to them, so the two
 * lists are the only pending state and prepare must run before apply.
 */
#include "coregui/views/TFmeLabelledValueViewConfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/KyMoveListBox.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyRttiPropertyLinkIndexed.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

namespace {

// A column: a header label over its list.
QLabel* columnMake(QWidget* column, const char* labelName, const char* text, QWidget* list) {
    // The header is fixed at 30 pixels and the list is added with stretch 1, so the list takes all
    // the column's height below the header. The header is returned so the caller can keep it as a
    // member.
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(text, column);
    header->setObjectName(labelName);
    header->setFixedHeight(30);
    header->setAlignment(Qt::AlignCenter);
    KyControl::styleLookupSet(header, "listboxheaderlabel");
    l->addWidget(header);
    l->addWidget(list, 1);
    return header;
}

}  // namespace

// The item's text is the link's label as it is at construction and is not refreshed afterwards.
// QPointer turns null if the link object is destroyed, which apply checks before touching it.
TFmeLabelledValueViewConfig::LinkItem::LinkItem(KyReflectedClassPropertyLink* l)
    : QListWidgetItem(l->labelGet().qt()), link(l) {}

TFmeLabelledValueViewConfig::TFmeLabelledValueViewConfig(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    resize(491, 240);
    acts_ = new KyActionList(this);
    // Without a core GUI object the action list gets no image list.
    acts_->imagesSet(DmCoreGui ? DmCoreGui->imgsMed_ : nullptr);
    actAllToVisible_ =
        actionMake("actAllToVisible_", "All visible", "Make all elements visible",
                   "moveAllToLeftPane", &TFmeLabelledValueViewConfig::actAllToVisible_Execute);
    actToVisible_ = actionMake("actToVisible_", "Show", "Make element visible", "moveToLeftPane",
                               &TFmeLabelledValueViewConfig::actToVisible_Execute);
    actAllToHidden_ =
        actionMake("actAllToHidden_", "All hidden", "Make all elements hidden",
                   "moveAllToRightPane", &TFmeLabelledValueViewConfig::actAllToHidden_Execute);
    actToHidden_ = actionMake("actToHidden_", "Hide", "Make element hidden", "moveToRightPane",
                              &TFmeLabelledValueViewConfig::actToHidden_Execute);

    // Both boxes are created before any layout exists and are placed into their columns later by
    // columnMake.
    lbxVisible_ = new KyMoveListBox(this);
    lbxVisible_->setObjectName("lbxVisible_");
    lbxHidden_ = new KyMoveListBox(this);
    lbxHidden_->setObjectName("lbxHidden_");
    // Partnering is set both ways so each box knows the other as the target of its moves.
    lbxVisible_->partnerSet(lbxHidden_);
    lbxHidden_->partnerSet(lbxVisible_);
    for (KyMoveListBox* lbx : {lbxVisible_, lbxHidden_}) {
        // A long name ("Температура смоченного термометра") wraps in its fixed column.
        lbx->setWordWrap(true);
        lbx->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both the box's own item moves and selection changes rerun actionsUpdate, so the buttons'
        // enabled states follow the counts and selections.
        lbx->onItemsMovedSet([this] { actionsUpdate(); });
        connect(lbx, &QListWidget::itemSelectionChanged, this, [this] { actionsUpdate(); });
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 4);
    auto* layVisible = new QWidget(this);
    layVisible->setObjectName("layVisible_");
    // The visible column is fixed at 225 pixels, while the hidden column is added with stretch 1
    // and takes the remaining width.
    layVisible->setFixedWidth(225);
    lblVisible_ = columnMake(layVisible, "lblVisible_", "Visible elements:", lbxVisible_);
    row->addWidget(layVisible);

    auto* layCmds = new QWidget(this);
    layCmds->setObjectName("layCmds_");
    auto* cmds = new QVBoxLayout(layCmds);
    // The 40-pixel top margin starts the buttons below the 30-pixel column headers.
    cmds->setContentsMargins(0, 40, 0, 4);
    cmds->setSpacing(4);
    // The buttons are stacked top to bottom as all-to-visible, all-to-hidden, to-visible,
    // to-hidden, which is not the order in which the actions were created.
    btnAllToVisible_ = buttonMake("btnAllToVisible_", actAllToVisible_);
    btnAllToHidden_ = buttonMake("btnAllToHidden_", actAllToHidden_);
    btnToVisible_ = buttonMake("btnToVisible_", actToVisible_);
    btnToHidden_ = buttonMake("btnToHidden_", actToHidden_);
    for (QToolButton* b : {btnAllToVisible_, btnAllToHidden_, btnToVisible_, btnToHidden_})
        cmds->addWidget(b);
    cmds->addStretch(1);
    row->addWidget(layCmds);

    auto* layHidden = new QWidget(this);
    layHidden->setObjectName("layHidden_");
    Label1 = columnMake(layHidden, "Label1", "Hidden elements:", lbxHidden_);
    row->addWidget(layHidden, 1);
    // With both lists still empty, this call disables all four actions.
    actionsUpdate();
}

// The text and hint are set through the translator so they can be retranslated. The image is
// looked up by name in acts_'s list, and the handler is stored as a pointer to a member function.
KyAction* TFmeLabelledValueViewConfig::actionMake(
    const char* name, const char* text, const char* hint, const char* image,
    void (TFmeLabelledValueViewConfig::*execute)(KyAction*)) {
    auto* a = new KyAction(acts_, name);
    KyI18nTreeTranslator::textSet(a, "text", text);
    KyI18nTreeTranslator::textSet(a, "hint", hint);
    a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), image));
    // The lambda captures this and the member pointer, and passes the triggering action through as
    // sender.
    a->onExecuteSet([this, execute](KyAction* sender) { (this->*execute)(sender); });
    return a;
}

// The 40x40 button shows its icon tuned to 32x32 and centred. Its default action supplies the
// icon, the enabled state and the trigger.
QToolButton* TFmeLabelledValueViewConfig::buttonMake(const char* name, KyAction* action) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedSize(40, 40);
    KyUtilities::buttonImgStyleTuneup(b, false, 32, 32, Qt::AlignCenter);
    KyControl::styleLookupSet(b, "speedButtonImgOnlyBig");
    return b;
}

void TFmeLabelledValueViewConfig::i18nInit() {
    // Translation updates are routed to onI18nStringsUpdate, which does nothing in this class.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}

// Both lists are cleared first, so calling this again does not duplicate items. Only the view's
// direct components are scanned, and any that are not TFmeLabelledValueView are skipped;
// TFmeLabelledValueViewSimple does not derive from it, so its links are never listed. For example,
// two labelled value views with three indexed links each yield six items, split between the lists
// by visibleGet.
void TFmeLabelledValueViewConfig::prepare(TFmeDataSourceView* view) {
    lbxVisible_->clear();
    lbxHidden_->clear();
    for (int i = 0; i < view->ComponentCount(); ++i) {
        auto* lv = dynamic_cast<TFmeLabelledValueView*>(view->Components(i));
        if (!lv) continue;
        for (KyReflectedClassPropertyLink* link : lv->linksGet())
            if (qobject_cast<KyRttiPropertyLinkIndexed*>(link)) linkCfgItemCreate(link);
    }
    // The lists were refilled without any move or selection signal, so the enabled states are
    // refreshed here.
    actionsUpdate();
}

// addItem hands ownership of the new item to the chosen list widget.
void TFmeLabelledValueViewConfig::linkCfgItemCreate(KyReflectedClassPropertyLink* link) {
    (link->visibleGet() ? lbxVisible_ : lbxHidden_)->addItem(new LinkItem(link));
}

// Every item must be a LinkItem, as linkCfgItemCreate creates them, for the static_cast to hold.
// The hidden list is processed first, so a link that appears in both lists ends up visible. Items
// whose link has been destroyed are skipped.
void TFmeLabelledValueViewConfig::apply() {
    for (auto [lbx, visible] : {std::pair{lbxHidden_, false}, {lbxVisible_, true}}) {
        for (int i = 0; i < lbx->count(); ++i) {
            auto* item = static_cast<LinkItem*>(lbx->item(i));
            if (item->link) item->link->visibleSet(visible);
        }
    }
}

// Repainting is suspended while items are moved one by one. The loop always takes item 0 and ends
// only because itemTake removes that item from from.
void TFmeLabelledValueViewConfig::allMove(KyMoveListBox* from, KyMoveListBox* to) {
    from->setUpdatesEnabled(false);
    to->setUpdatesEnabled(false);
    while (from->count() > 0) to->itemTake(from->item(0));
    from->setUpdatesEnabled(true);
    to->setUpdatesEnabled(true);
}

// Only the first selected item is moved; an empty selection does nothing.
void TFmeLabelledValueViewConfig::selectedMove(KyMoveListBox* from, KyMoveListBox* to) {
    const QList<QListWidgetItem*> selected = from->selectedItems();
    if (!selected.isEmpty()) to->itemTake(selected.first());
}

void TFmeLabelledValueViewConfig::actAllToVisible_Execute(KyAction*) {
    allMove(lbxHidden_, lbxVisible_);
}

void TFmeLabelledValueViewConfig::actAllToHidden_Execute(KyAction*) {
    allMove(lbxVisible_, lbxHidden_);
}

void TFmeLabelledValueViewConfig::actToVisible_Execute(KyAction*) {
    selectedMove(lbxHidden_, lbxVisible_);
}

void TFmeLabelledValueViewConfig::actToHidden_Execute(KyAction*) {
    selectedMove(lbxVisible_, lbxHidden_);
}

// The "all" actions depend on how many items the source list holds, and the single-item actions
// depend on its selection. For example, a hidden list with three items and none selected enables
// "All visible" but not "Show".
void TFmeLabelledValueViewConfig::actionsUpdate() {
    actAllToVisible_->setEnabled(lbxHidden_->count() > 0);
    actToVisible_->setEnabled(!lbxHidden_->selectedItems().isEmpty());
    actAllToHidden_->setEnabled(lbxVisible_->count() > 0);
    actToHidden_->setEnabled(!lbxVisible_->selectedItems().isEmpty());
}
