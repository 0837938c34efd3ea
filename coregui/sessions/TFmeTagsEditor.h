#pragma once
// Edits a list of tag rows in memory: the tags with a lock icon, the selected
// tag's value, and buttons that add, edit and delete rows through the tag
// dialog and a question box. Locked rows cannot be edited or deleted. The
// caller fills it with dataSet and reads the edited rows from tblTags_, its
// own copy. GUI thread only.
#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyDataSetModel;
class KyI18nManagerScope;
class QListView;
class QPlainTextEdit;
class QToolButton;
class TDataSet;
class TDataSource;
class TDlgBase;
class TFDMemTable;

class TFmeTagsEditor : public TFrame {
    Q_OBJECT
public:
    explicit TFmeTagsEditor(TComponent* owner = nullptr);
    ~TFmeTagsEditor() override;

    // Binds the texts to the core's translation manager; the dialogs that
    // embed the editor call it from their own i18nInit.
    virtual void i18nInit();
    virtual void onI18nStringsUpdate(QObject* sender) {}

    // Remembers the data table whose tags these are, empties tblTags_ and
    // copies every row of tags into it (none for null), wherever the
    // caller's cursor stands; the caller's cursor is kept.
    void dataSet(const KyString& dtable, TDataSet* tags);
    const KyString& dtableGet() const { return dtable_; }

    // True when the table is closed or empty, else the current row's lock.
    bool isLockedRecord() const;
    // True while some defined tag is not in the table yet.
    bool haveAvailableTags() const;
    // Opens the tag dialog to add a row or edit the current one.
    void tagAddOrEdit(bool add);

    void onTagDlgClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void onTagDeleteDataPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);

    QWidget* layCtlBar_ = nullptr;
    QToolButton* btnTagAdd_ = nullptr;
    QToolButton* btnTagEdit_ = nullptr;
    QToolButton* btnTagDelete_ = nullptr;
    QListView* lv_ = nullptr;
    QPlainTextEdit* val_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actTagAdd_ = nullptr;
    KyAction* actTagEdit_ = nullptr;
    KyAction* actTagDelete_ = nullptr;
    // tag_id (unique), locked, tag_value; name and full_name looked up in the
    // core's tags; full_name_i18n calculated.
    TFDMemTable* tblTags_ = nullptr;

private:
    void tableCreate();
    void actionsCreate();
    QToolButton* buttonAdd(KyAction* action, const char* name);
    void actsTag_Update(KyAction* sender);
    void actTagAddOrEdit_Execute(KyAction* sender);
    void actTagDelete_Execute(KyAction* sender);
    void lv_DblClick();
    void lvCurrentFollow(int row);
    QVariant lvLink_FillingListItem(int row, int role) const;
    void tblTags_CalcFields(TDataSet* ds);

    KyString dtable_;
    KyDataSetModel* lvModel_ = nullptr;  // Qt child
    TDataSource* dbsrc_ = nullptr;       // owned component: the value memo follows the cursor
    KyI18nManagerScope* i18nScope_ = nullptr;
};
