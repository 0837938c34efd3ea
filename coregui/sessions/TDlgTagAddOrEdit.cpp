/*
 * Fills a combo box with the core's tags that the caller's list does not hold yet. The chosen
 * entry is tracked by its index into tagChoices_, which maps each shown entry to a tag id. create
 * finds or makes the owner's dialog and refreshes its choices and caption on each call. tidGet and
 * tidSet translate between that index and a tag id.
 */
#include "coregui/sessions/TDlgTagAddOrEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyUtilities.h"

namespace {
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 260;
}  // namespace

TDlgTagAddOrEdit::TDlgTagAddOrEdit(TComponent* owner) : TDlgBase(owner) {
    QVBoxLayout* box = contentsLayoutGet();
    lblTag_ = new QLabel("Select Tag:", layContents_);
    lblTag_->setObjectName("lblTag_");
    box->addWidget(lblTag_);
    cbxTag_ = new QComboBox(layContents_);
    cbxTag_->setObjectName("cbxTag_");
    box->addWidget(cbxTag_);
    lblTagValue_ = new QLabel("Enter tag value (optional):", layContents_);
    lblTagValue_->setObjectName("lblTagValue_");
    box->addWidget(lblTagValue_);
    val_ = new QPlainTextEdit(layContents_);
    val_->setObjectName("val_");
    box->addWidget(val_, 1);
    // User picks reach selectedIndex_ here; dtableAndExclSet blocks this signal while it refills
    // the box and sets the index itself.
    connect(cbxTag_, &QComboBox::currentIndexChanged, this, &TDlgTagAddOrEdit::cbxTag_Change);
    clientSizeDesignSet(kClientWidth, kClientHeight);
}

TDlgTagAddOrEdit* TDlgTagAddOrEdit::create(TComponent* owner, const KyString& caption,
                                           const KyString& dtable, const KyString& exclusions) {
    auto* dlg = dynamic_cast<TDlgTagAddOrEdit*>(
        owner ? owner->FindComponentByClassName("TDlgTagAddOrEdit") : nullptr);
    if (!dlg) dlg = new TDlgTagAddOrEdit(owner);
    dlg->dtableAndExclSet(dtable, exclusions);
    dlg->captionSet(caption);
    return dlg;
}

TDlgTagAddOrEdit* TDlgTagAddOrEdit::add(TComponent* owner, const KyString& dtable,
                                        const KyString& exclusions) {
    return create(owner, KyStringI18n::translate("Add new tag record"), dtable, exclusions);
}

TDlgTagAddOrEdit* TDlgTagAddOrEdit::edit(TComponent* owner, const KyString& dtable,
                                         const KyString& exclusions) {
    return create(owner, KyStringI18n::translate("Edit tag record"), dtable, exclusions);
}

void TDlgTagAddOrEdit::dtableAndExclSet(const KyString& dtable, const KyString& exclusions) {
    // Choices are rebuilt only on first use or when the table or the exclusions differ, so a
    // reused dialog keeps the user's last pick for the same list.
    if (choicesMade_ && dtable == dtable_ && exclusions == exclusions_) return;
    dtable_ = dtable;
    exclusions_ = exclusions;
    choicesMade_ = true;
    // Without a core no tag is offered: the box stays empty and the selection becomes -1.
    tagChoices_ = DmCore ? DmCore->tagsWithIdsNotInGet(exclusions, true) : KyStringIndexedMap();
    {
        // Blocking keeps clear and addItems from firing currentIndexChanged while the map and the
        // box disagree.
        const QSignalBlocker hold(cbxTag_);
        cbxTag_->clear();
        cbxTag_->addItems(KyUtilities::toStringListI18n(tagChoices_));
    }
    selectedIndex_ = -1;
    if (cbxTag_->count() > 0) cbxTag_->setCurrentIndex(0);
    // Takes the box's current index: 0 when anything is offered, otherwise -1.
    tagSelectionSet(cbxTag_->currentIndex());
}

int64_t TDlgTagAddOrEdit::tidGet() const {
    // An index out of the map's range yields -1, the same as no choice.
    if (selectedIndex_ < 0 || size_t(selectedIndex_) >= tagChoices_.count()) return -1;
    return tagChoices_.valueAt(size_t(selectedIndex_)).asInt64();
}

void TDlgTagAddOrEdit::tidSet(int64_t id) {
    int found = -1;
    // The first entry with that id wins; when none matches, the box shows no entry and tidGet
    // returns -1.
    for (size_t i = 0; i < tagChoices_.count() && found < 0; ++i)
        if (tagChoices_.valueAt(i).asInt64() == id) found = int(i);
    cbxTag_->setCurrentIndex(found);
    tagSelectionSet(found);
}

bool TDlgTagAddOrEdit::hasVal() const {
    // Any text counts as a value, whitespace included.
    return !val_->toPlainText().isEmpty();
}

KyString TDlgTagAddOrEdit::valGet() const {
    return val_->toPlainText();
}

void TDlgTagAddOrEdit::valSet(const KyString& value) {
    val_->setPlainText(value.qt());
}

void TDlgTagAddOrEdit::tagSelectionSet(int index) {
    if (index != selectedIndex_) selectedIndex_ = index;
}

void TDlgTagAddOrEdit::cbxTag_Change(int index) {
    tagSelectionSet(index);
}
