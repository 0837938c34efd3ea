/*
 * Lays out the session dialog top to bottom: time stamp line, name, description, and a tags group
 * that takes the spare height. dlgCreate reuses a dialog found among the owner's components, or
 * makes and names one, then sets the caption. add and edit differ only in caption, and add also
 * resets the time stamp line. The untranslated time stamp text stays in tsText_, so a change of
 * language can rebuild the translated line.
 */
#include "coregui/sessions/TDlgSessionEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "coregui/sessions/TFmeTagsEditor.h"
#include "db/TFDMemTable.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

namespace {
constexpr int kClientWidth = 530;
constexpr int kClientHeight = 400;
constexpr int kDescrHeight = 50;
}  // namespace

TDlgSessionEdit::TDlgSessionEdit(TComponent* owner) : TDlgBase(owner) {
    QVBoxLayout* box = contentsLayoutGet();
    lblTimestamp_ = new QLabel(layContents_);
    lblTimestamp_->setObjectName("lblTimestamp_");
    // Its text is made (and translated) in code.
    KyI18nTreeTranslator::skipSet(lblTimestamp_, true);
    box->addWidget(lblTimestamp_);
    lblName_ = new QLabel("Session name:", layContents_);
    lblName_->setObjectName("lblName_");
    box->addWidget(lblName_);
    edName_ = new QLineEdit(layContents_);
    edName_->setObjectName("edName_");
    box->addWidget(edName_);
    lblDescr_ = new QLabel("Session description:", layContents_);
    lblDescr_->setObjectName("lblDescr_");
    box->addWidget(lblDescr_);
    edDescr_ = new QPlainTextEdit(layContents_);
    edDescr_->setObjectName("edDescr_");
    edDescr_->setFixedHeight(kDescrHeight);
    box->addWidget(edDescr_);
    gbxTags_ = new QGroupBox("Session tags:", layContents_);
    gbxTags_->setObjectName("gbxTags_");
    auto* tagsBox = new QVBoxLayout(gbxTags_);
    tagsBox->setContentsMargins(6, 20, 6, 6);
    tagsEditor_ = new TFmeTagsEditor(this);
    tagsEditor_->nameSet("tagsEditor_");
    tagsEditor_->parentSet(gbxTags_);
    tagsBox->addWidget(tagsEditor_);
    box->addWidget(gbxTags_, 1);
    clientSizeDesignSet(kClientWidth, kClientHeight);
    tsTextSet("--");
}

TDlgSessionEdit* TDlgSessionEdit::dlgCreate(TComponent* owner, const KyString& caption) {
    auto* dlg = dynamic_cast<TDlgSessionEdit*>(
        owner ? owner->FindComponentByClassName("TDlgSessionEdit") : nullptr);
    if (!dlg) {
        dlg = new TDlgSessionEdit(owner);
        // Only a newly made dialog is named here; a found one keeps its field values, so callers
        // set every field they need.
        dlg->TComponent::nameSet("TDlgSessionEdit");
    }
    dlg->captionSet(caption);
    return dlg;
}

TDlgSessionEdit* TDlgSessionEdit::add(TComponent* owner) {
    TDlgSessionEdit* dlg = dlgCreate(owner, KyStringI18n::translate("Create new session"));
    // A reused dialog may still show an earlier session's time; edit leaves the line as it was.
    dlg->tsTextSet("--");
    return dlg;
}

TDlgSessionEdit* TDlgSessionEdit::edit(TComponent* owner) {
    return dlgCreate(owner, KyStringI18n::translate("Edit session parameters"));
}

void TDlgSessionEdit::i18nInit() {
    tagsEditor_->i18nInit();
    TDlgBase::i18nInit();
    // On a change of language the stored untranslated text is formatted again into the newly
    // translated wording, so "--" stays "--" inside it.
    i18nScope_->stringsUpdateHandlerSet([this](QObject*) { tsTextSet(tsText_); });
}

void TDlgSessionEdit::tsTextSet(const KyString& text) {
    tsText_ = text;
    lblTimestamp_->setText(
        KyString::format(KyStringI18n::translate("Session Timestamp: %s"), text).qt());
}

void TDlgSessionEdit::tsSet(const TDateTime& ts) {
    ts_ = ts;
    // Formatted to seconds, year first, and passed through tsTextSet, so it also survives a change
    // of language.
    tsTextSet(KyDateTime::fromTDateTime(ts).qt().toString("yyyy-MM-dd HH:mm:ss"));
}

KyString TDlgSessionEdit::nameGet() const {
    return edName_->text();
}

void TDlgSessionEdit::nameSet(const KyString& name) {
    edName_->setText(name.qt());
}

KyString TDlgSessionEdit::descrGet() const {
    return edDescr_->toPlainText();
}

void TDlgSessionEdit::descrSet(const KyString& descr) {
    edDescr_->setPlainText(descr.qt());
}

// The editor's own table, which the editor still owns: rows changed in the dialog show here
// directly.
TDataSet* TDlgSessionEdit::tagsGet() const {
    return tagsEditor_->tblTags_;
}

// The rows are copied into the editor's table, so edits reach tags only when the caller writes
// them back.
void TDlgSessionEdit::tagsSet(TDataSet* tags) {
    tagsEditor_->dataSet("sessions", tags);
}
