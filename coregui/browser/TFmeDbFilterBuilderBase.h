#pragma once
// What the data and tag filter panes share: the rows in a tree view edited in place,
// the tool bar with Remove, Clear, Revert and Apply after the pane's own buttons, the
// filter the pane stands for, the modified state, the change notice and the title
// box. A pane brings its rows model, its own actions and its in-place editors.
// GUI thread only.
#include <QPersistentModelIndex>
#include <functional>

#include "core/data/KyDbFilterBuilder.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyDbFilterRowsModel;
class KyTreeView;
class QComboBox;
class QGroupBox;
class QToolBar;
class QToolButton;

class TFmeDbFilterBuilderBase : public TFrame {
    Q_OBJECT
public:
    ~TFmeDbFilterBuilderBase() override;

    // A title shows the contents in a box of that title; the empty title removes it.
    KyString titleGet() const;
    void titleSet(const KyString& title);

    // The filter's criteria text.
    KyString criteriaStringGet() const { return filter_.asString(); }
    // Takes the filter of the text and shows it. A text that does not parse, or one the
    // rows cannot show, raises and leaves the filter empty; the rows are the model's
    // (KyDbFilterRowsModel::rowsBuild) after such an error.
    void criteriaStringSet(const KyString& text);
    // Shows the filter again (the rows' changes are dropped).
    void update();
    // Makes the filter from the rows when they changed; onChange is not called.
    void apply();
    // Empties rows and filter; onChange is called when the filter was not empty.
    void reset();

    const KyDbFilterBuilder& filterBackendGet() const { return filter_; }
    bool isOk() const { return filter_.isOk(); }
    bool isModified() const;

    // The selected row (column 0), invalid when none.
    QModelIndex selectedNodeGet() const { return selectedNode_; }
    void selectedNodeSet(const QModelIndex& node);
    void selectedNodeRemove();

    // Fills the in-place combo box with the logical operators; the items carry their
    // index in the binary operator list, the one whose index is current is selected.
    void lstLogicalOpsInit(QComboBox* box, int current) const;

    // Components.
    QWidget* layContents_;
    QToolBar* tb_;
    KyTreeView* filterTree_;
    KyActionList* acts_;
    KyAction* actFilterExprRemove_ = nullptr;
    KyAction* actFilterClear_ = nullptr;
    KyAction* actFilterApply_ = nullptr;
    KyAction* actFilterRevert_ = nullptr;
    QToolButton* btnRemove_ = nullptr;
    QToolButton* btnFlterClear_ = nullptr;
    QToolButton* btnFilterRevert_ = nullptr;
    QToolButton* btnFilterApply_ = nullptr;

protected:
    // The pane takes ownership of rows.
    TFmeDbFilterBuilderBase(TComponent* owner, QWidget* parent, KyDbFilterRowsModel* rows);

    // Hints of the shared actions, which name what the pane filters.
    struct Hints {
        const char* remove;
        const char* clear;
        const char* apply;
        const char* revert;
    };
    // Makes an action of acts_ with its image found by the action's name.
    KyAction* actionMake(const char* name, const char* text, const char* hint);
    QToolButton* buttonMake(KyAction* action);
    // Makes the shared actions and their buttons after the pane's own.
    void commonActionsInit(const Hints& hints);
    // Sets every action's enabled state.
    void actsUpdate();
    // The pane's own actions, given whether an in-place editor is open.
    virtual void ownActsUpdate(bool editing) = 0;

    void changeNotify();
    using ChangeHandler = std::function<void()>;
    void changeHandlerSet(ChangeHandler h) { onChange_ = std::move(h); }

    virtual QWidget* filterTree_GetInplaceEditor(QWidget* parent, const QModelIndex& index) = 0;
    virtual void filterTree_CustomizeInplaceEditor(QWidget* editor, const QModelIndex& index) = 0;
    virtual void filterTree_BeforeUpdateNode(QWidget* editor, const QModelIndex& index) = 0;
    // Fills box within one update with the items take accepts, each carrying its index
    // in items; the one whose index is current is selected (none when none is).
    static void opsFill(QComboBox* box, const KyStringArray& items, int current,
                        const std::function<bool(const KyString&)>& take);
    // A combo box whose choice is the whole edit.
    QComboBox* choiceBoxMake(QWidget* parent);

    KyDbFilterBuilder filter_;

private:
    void filterApplyAndNotify();
    void filterTree_AfterSelectNode(const QModelIndex& current);

    KyDbFilterRowsModel* rows_;
    QPersistentModelIndex selectedNode_;
    QGroupBox* title_ = nullptr;
    ChangeHandler onChange_;
};
