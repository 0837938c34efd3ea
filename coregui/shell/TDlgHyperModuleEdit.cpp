/*
 * Dialog for creating or editing a hyper module: a type combo (a plain label in edit mode), a name
 * field with an error label, and tabs holding the type's parameters pane and a tags editor. One
 * instance is reused: dlgCreate finds one already owned by the owner, add resets tags, pane and
 * name, while edit keeps the fields for moduleToControls to fill. Typing a name restarts a timer;
 * its expiry, a type change or nameSet refreshes the tags derived from type and name. done flushes
 * a pending timer and keeps the dialog open on a positive close while the module id is taken.
 * Combo index i matches entry i of the factory's known types, which typeGet and typeSet rely on.
 */
#include "coregui/shell/TDlgHyperModuleEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "db/TFDMemTable.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyStringI18n.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"

namespace {
constexpr int kMargin = 4;
constexpr int kClientWidth = 480;
// Low enough for the dialog, with the name's message and a title bar, to fit inside the main
// window at its own size (926 x 470).
constexpr int kTabsHeight = 240;

QIcon smallIcon(const char* name) {
    // Without the GUI data module or its small image list, a tab gets an empty icon.
    KyImageList* images = DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr;
    if (!images) return {};
    return images->iconGet(KyUtilities::imageIndexFindByName(images, name));
}

QWidget* pageMake(QTabWidget* tabs, const char* name) {
    auto* page = new QWidget(tabs);
    page->setObjectName(name);
    (new QVBoxLayout(page))->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    return page;
}
}  // namespace

TDlgHyperModuleEdit::TDlgHyperModuleEdit(TComponent* owner) : TDlgBase(owner) {
    QVBoxLayout* box = contentsLayoutGet();
    lblType_ = new QLabel("Select Hyper Module type:", layContents_);
    lblType_->setObjectName("lblType_");
    box->addWidget(lblType_);
    cbxTypes_ = new QComboBox(layContents_);
    cbxTypes_->setObjectName("cbxTypes_");
    box->addWidget(cbxTypes_);
    lblTypeSel_ = new QLabel(layContents_);
    lblTypeSel_->setObjectName("lblTypeSel_");
    // It shows a type name, translated in code.
    KyI18nTreeTranslator::skipSet(lblTypeSel_, true);
    lblTypeSel_->hide();
    box->addWidget(lblTypeSel_);
    lblName_ = new QLabel("Enter new hyper module name:", layContents_);
    lblName_->setObjectName("lblName_");
    box->addWidget(lblName_);
    edName_ = new QLineEdit(layContents_);
    edName_->setObjectName("edName_");
    box->addWidget(edName_);
    lblNameMsg_ = new QLabel(layContents_);
    lblNameMsg_->setObjectName("lblNameMsg_");
    lblNameMsg_->setWordWrap(true);
    KyControl::styleNameSet(lblNameMsg_, "error_txt");
    // It shows a message translated in code.
    KyI18nTreeTranslator::skipSet(lblNameMsg_, true);
    lblNameMsg_->hide();
    box->addWidget(lblNameMsg_);
    tabs_ = new QTabWidget(layContents_);
    tabs_->setObjectName("tabs_");
    tabs_->setMinimumHeight(kTabsHeight);
    tabParams_ = pageMake(tabs_, "tabParams_");
    tabTags_ = pageMake(tabs_, "tabTags_");
    tabs_->addTab(tabParams_, smallIcon("settings"), "Module parameters");
    tabs_->addTab(tabTags_, smallIcon("tagsEdit"), "Module tags");
    box->addWidget(tabs_, 1);

    tmo_ = new TTimer(this);
    tmo_->nameSet("tmo_");
    // The pause after the last keystroke before the tags are refreshed.
    tmo_->intervalSet(nameSettleMs);
    // Off until the first edit; edName_ChangeTracking starts it.
    tmo_->enabledSet(false);
    tmo_->onTimerSet([this](TComponent*) { tmo_Timer(); });

    // Its height just fits the contents; the width is the design's.
    resize(kClientWidth, height());
    heightFit();
    // Measured before the tags editor is added, and used as the design client height at the end.
    heightBase_ = height();

    tagsEditor_ = new TFmeTagsEditor(this);
    tagsEditor_->nameSet("tagsEditor_");
    tagsEditor_->parentSet(tabTags_);
    tabTags_->layout()->addWidget(tagsEditor_);
    // Starts with no tags for the "sessions" data table.
    tagsEditor_->dataSet("sessions", nullptr);

    connect(edName_, &QLineEdit::textEdited, this, [this] { edName_ChangeTracking(); });
    connect(cbxTypes_, &QComboBox::currentIndexChanged, this,
            &TDlgHyperModuleEdit::cbxTypes_Change);
    // Fills the empty combo with the translated known types; adding the first item makes it
    // current and emits currentIndexChanged, so cbxTypes_Change builds that type's pane here.
    typesTranslate();
    // The design size uses heightBase_, not the height with the tags editor in it.
    clientSizeDesignSet(width(), heightBase_);
}

TDlgHyperModuleEdit* TDlgHyperModuleEdit::dlgCreate(TComponent* owner, const KyString& caption) {
    // Reuses a dialog of this class already owned by `owner`; with no owner a new one is always
    // made.
    auto* dlg = dynamic_cast<TDlgHyperModuleEdit*>(
        owner ? owner->FindComponentByClassName("TDlgHyperModuleEdit") : nullptr);
    if (!dlg) dlg = new TDlgHyperModuleEdit(owner);
    dlg->captionSet(caption);
    return dlg;
}

TDlgHyperModuleEdit* TDlgHyperModuleEdit::add(TComponent* owner) {
    TDlgHyperModuleEdit* dlg = dlgCreate(owner, KyStringI18n::translate("Create new Hyper Module"));
    // Shows the combo and hides the type label.
    dlg->modeSet(false);
    // A new module starts without the last one's name (taken, once it was created) and tags,
    // and with its type's default parameters, not the last module's.
    dlg->tagsEditor_->dataSet("sessions", nullptr);
    dlg->paneCreate();
    // nameSet also hides an old message, stops the timer and refreshes the tags for the empty
    // name.
    dlg->nameSet(KyString());
    return dlg;
}

TDlgHyperModuleEdit* TDlgHyperModuleEdit::edit(TComponent* owner) {
    TDlgHyperModuleEdit* dlg = dlgCreate(owner, KyStringI18n::translate("Edit Hyper Module"));
    // Nothing is reset, so the fields keep the last use's values until they are filled from a
    // module.
    dlg->modeSet(true);
    return dlg;
}

void TDlgHyperModuleEdit::modeSet(bool edit) {
    lblType_->setText(
        KyStringI18n::translate(edit ? "Hyper module type:" : "Select Hyper Module type:").qt());
    // The label copies the combo's text, so edit mode shows the type selected before.
    lblTypeSel_->setText(cbxTypes_->currentText());
    cbxTypes_->setVisible(!edit);
    lblTypeSel_->setVisible(edit);
}

void TDlgHyperModuleEdit::i18nInit() {
    tagsEditor_->i18nInit();
    TDlgBase::i18nInit();
    // The combo items are type names from the factory, translated again here on every language
    // switch.
    i18nScope_->stringsUpdateHandlerSet([this](QObject*) { typesTranslate(); });
}

void TDlgHyperModuleEdit::typesTranslate() {
    const std::vector<KyString> types = KyHyperModuleFactory::knownTypesI18nGet();
    for (size_t i = 0; i < types.size(); ++i) {
        // Existing items are renamed, not re-added, so the current index survives; only missing
        // ones are appended.
        if (int(i) < cbxTypes_->count())
            cbxTypes_->setItemText(int(i), types[i].qt());
        else
            cbxTypes_->addItem(types[i].qt());
    }
    lblTypeSel_->setText(cbxTypes_->currentText());
}

void TDlgHyperModuleEdit::done(int result) {
    // A name typed less than the settle time ago still refreshes the tags before closing.
    if (isVisible() && tmo_->isEnabled()) tmo_Timer();
    // A name in use stays open to be changed, with everything else entered kept.
    if (isVisible() && isPositive(result) && nameTakenShow()) return;
    // The message belongs to this use: the dialog is kept, and opens again without it.
    nameMessageHide();
    TDlgBase::done(result);
}

bool TDlgHyperModuleEdit::nameTakenShow() {
    const KyString type = typeGet();
    // No type selected, or no core: no clash can be checked, so the close goes on.
    if (type.isEmpty() || !DmCore) return false;
    // Editing a module: its own name is no clash.
    const auto* self = dynamic_cast<const TDmHyperModule*>(ownerGet());
    // The id is built from the untranslated type; the message below uses the combo's translated
    // text instead.
    if (!DmCore->hyperModuleIdTaken(TDmHyperModule::idMake(type, nameGet()), self)) return false;
    lblNameMsg_->setText(
        KyString::format(KyStringI18n::translate("HyperModule '%s' already exists"),
                         TDmHyperModule::idMake(cbxTypes_->currentText(), nameGet()))
            .qt());
    lblNameMsg_->show();
    // Focus and selection let the taken name be typed over at once.
    edName_->setFocus();
    edName_->selectAll();
    return true;
}

void TDlgHyperModuleEdit::nameMessageHide() {
    lblNameMsg_->hide();
    // Cleared as well as hidden, so a reopened dialog carries no old text.
    lblNameMsg_->clear();
}

KyString TDlgHyperModuleEdit::typeGet() const {
    const auto& types = KyHyperModuleFactory::knownTypesGet();
    const int i = cbxTypes_->currentIndex();
    // No selection (index -1) or an index past the known types gives an empty type.
    if (i < 0 || size_t(i) >= types.size()) return {};
    return types[size_t(i)];
}

void TDlgHyperModuleEdit::typeSet(const KyString& type) {
    const auto& types = KyHyperModuleFactory::knownTypesGet();
    // An unknown type matches no entry and leaves the selection as it was; setCurrentIndex calls
    // cbxTypes_Change only when the index really changes.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] != type) continue;
        cbxTypes_->setCurrentIndex(int(i));
        break;
    }
    lblTypeSel_->setText(cbxTypes_->currentText());
}

KyString TDlgHyperModuleEdit::nameGet() const {
    return edName_->text();
}

void TDlgHyperModuleEdit::nameSet(const KyString& name) {
    edName_->setText(name.qt());
    nameMessageHide();
    // Stops a pending timer so the refresh below is the only one.
    tmo_->enabledSet(false);
    moduleTagRefresh();
}

void TDlgHyperModuleEdit::controlsToModule(TDmHyperModule* hm) const {
    // The editor's table is handed over as the module's tags, then the pane, if any, writes its
    // parameters.
    hm->tagsSet(tagsEditor_->tblTags_);
    if (pane_) pane_->controlsToModule(hm);
}

void TDlgHyperModuleEdit::moduleToControls(TDmHyperModule* hm) {
    // Tags come from the module's own data table and tag set; then the pane, if any, reads its
    // parameters.
    tagsEditor_->dataSet(hm->dtableGet(), hm->tagsGet());
    if (pane_) pane_->moduleToControls(hm);
}

void TDlgHyperModuleEdit::cbxTypes_Change(int) {
    nameMessageHide();
    // A type change throws away the old pane and any message about the old type's id.
    paneCreate();
    moduleTagRefresh();
}

void TDlgHyperModuleEdit::paneCreate() {
    // Deleting a null pane does nothing.
    delete pane_;
    pane_ = nullptr;
    lblTypeSel_->setText(cbxTypes_->currentText());
    const KyString type = typeGet();
    if (!type.isEmpty()) {
        TFrame* frame = KyHyperModuleViewFactory::instanceGet()->configPaneCreate(this, type);
        pane_ = dynamic_cast<TFmeHyperModuleConfigPane*>(frame);
        // A frame that is no parameters pane is freed at once and the tab stays empty.
        if (frame && !pane_) delete frame;
    }
    if (pane_) {
        // Added to the parameters tab's layout so it fills the page.
        pane_->parentSet(tabParams_);
        tabParams_->layout()->addWidget(pane_);
    }
}

void TDlgHyperModuleEdit::edName_ChangeTracking() {
    nameMessageHide();
    tmo_->enabledSet(false);
    // Off then on restarts the interval, so the refresh waits until typing pauses.
    tmo_->enabledSet(true);
}

void TDlgHyperModuleEdit::tmo_Timer() {
    // One refresh per pause: the timer stops before it.
    tmo_->enabledSet(false);
    moduleTagRefresh();
}

void TDlgHyperModuleEdit::moduleTagRefresh() {
    const KyString type = typeGet();
    // No type selected: the tags are left as they are.
    if (type.isEmpty()) return;
    // Writes straight into the editor's own table.
    TDmHyperModule::tagsResetOrUpdate(tagsEditor_->tblTags_, type, nameGet(), false);
}
