#pragma once
// The hyper-module dialog: creates a module (type, name) or edits one (its
// type fixed), with the type's parameters pane and the module's tags. The
// locked "hyper_module" tag row follows the type and the name typed (250 ms
// after the last keystroke, and at once on OK). OK on a name another module
// of the type has keeps it open with the message under the name, until the
// dialog closes. Owned by its owner and reused. GUI thread only.
#include "kycore_gui/TDlgBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TDmHyperModule;
class TFmeHyperModuleConfigPane;
class TFmeTagsEditor;
class TTimer;

class TDlgHyperModuleEdit : public TDlgBase {
    Q_OBJECT
public:
    static constexpr int nameSettleMs = 250;

    explicit TDlgHyperModuleEdit(TComponent* owner = nullptr);

    static TDlgHyperModuleEdit* dlgCreate(TComponent* owner, const KyString& caption);
    // For a new module: the type can be chosen.
    static TDlgHyperModuleEdit* add(TComponent* owner);
    // For an existing module: the type is shown, not offered.
    static TDlgHyperModuleEdit* edit(TComponent* owner);

    void i18nInit() override;
    // OK takes the name as typed, also within the settling time, and stays open on a name
    // in use.
    void done(int result) override;

    // The registered (untranslated) type chosen; null when none.
    KyString typeGet() const;
    // Chooses the type when it is registered.
    void typeSet(const KyString& type);
    KyString nameGet() const;
    void nameSet(const KyString& name);
    // The dialog's tags, then the pane's values, into the module.
    void controlsToModule(TDmHyperModule* hm) const;
    // The module's tags and values into the dialog.
    void moduleToControls(TDmHyperModule* hm);

    TFmeTagsEditor* tagsEditorGet() const { return tagsEditor_; }
    TFmeHyperModuleConfigPane* paneGet() const { return pane_; }

    QLabel* lblType_ = nullptr;
    QComboBox* cbxTypes_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QLabel* lblNameMsg_ = nullptr;  // why the name cannot be taken; hidden while it can
    QLabel* lblTypeSel_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* tabParams_ = nullptr;
    QWidget* tabTags_ = nullptr;
    TTimer* tmo_ = nullptr;

private:
    void cbxTypes_Change(int index);
    // The chosen type's parameters pane, made afresh with the type's defaults.
    void paneCreate();
    void edName_ChangeTracking();
    void tmo_Timer();
    // The "hyper_module" row from the type and name shown.
    void moduleTagRefresh();
    void modeSet(bool edit);
    // Shows the message when another module of the type has the name; true then.
    bool nameTakenShow();
    void nameMessageHide();
    // The type list in the current language (the dialog is kept between uses).
    void typesTranslate();

    TFmeTagsEditor* tagsEditor_ = nullptr;
    TFmeHyperModuleConfigPane* pane_ = nullptr;  // owned component; none before a type
    int heightBase_ = 0;
};
