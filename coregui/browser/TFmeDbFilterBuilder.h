#pragma once
// The pane in which the user builds the data browser's data filter: conditions over
// the selected data type's columns, joined by AND and OR, grouped in scopes and
// negated with NOT, shown as rows that edit in place and turned into the filter when
// applied. It knows the columns only through the descriptions its owner hands it.
// GUI thread only.
#include <QPersistentModelIndex>
#include <functional>
#include <vector>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterFieldInfo.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyDbFilterTreeModel;
class KyTreeView;
class QComboBox;
class QGroupBox;
class QToolBar;
class QToolButton;

class TFmeDbFilterBuilder : public TFrame {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TFmeDbFilterBuilder* sender)>;

    explicit TFmeDbFilterBuilder(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeDbFilterBuilder() override;

    // A title shows the contents in a box of that title; the empty title removes it.
    KyString titleGet() const;
    void titleSet(const KyString& title);

    // The filter's criteria text.
    KyString criteriaStringGet() const { return filter_.asString(); }
    // Takes the filter of the text and shows it. A text that does not parse, or one
    // the rows cannot show, raises and leaves the pane and its filter empty.
    void criteriaStringSet(const KyString& text);
    // Shows the filter again (the rows' changes are dropped).
    void update();
    // Makes the filter from the rows when they changed; onChange is not called.
    void apply();
    // Empties rows and filter; onChange is called when the filter was not empty.
    void reset();
    // New column descriptions; an equal list changes nothing, another one with
    // resetWhenChanged first empties the pane.
    void filterFieldInfosSet(const std::vector<KyDbFilterFieldInfo>& infos, bool resetWhenChanged);
    const std::vector<KyDbFilterFieldInfo>& filterFieldInfosGet() const;

    const KyDbFilterBuilder& filterBackendGet() const { return filter_; }
    bool isOk() const { return filter_.isOk(); }
    bool isModified() const;
    // Called after the user applies the rows and after reset emptied a filter.
    void onChangeSet(NotifyEvent h) { onChange_ = std::move(h); }

    // The selected row (column 0), invalid when none.
    QModelIndex selectedNodeGet() const { return selectedNode_; }
    void selectedNodeSet(const QModelIndex& node);
    void selectedNodeRemove();
    QModelIndex fieldExprNodeAddAfterNode(const QModelIndex& node);
    QModelIndex filterScopeNodeAddAfterNode(const QModelIndex& node);
    int fldInfoIdxGetByName(const KyString& name) const;

    // Fillers of the in-place combo boxes: the items carry their index, the one whose
    // index is current is selected.
    void lstFieldsInit(QComboBox* box, int current) const;
    void lstCompOpsInit(QComboBox* box, int current) const;
    void lstLogicalOpsInit(QComboBox* box, int current) const;
    void lstUOpsInit(QComboBox* box, int current) const;

    KyDbFilterTreeModel* modelGet() const { return model_; }

    // Components.
    QWidget* layContents_;
    QToolBar* tb_;
    KyTreeView* filterTree_;
    KyActionList* acts_;
    KyAction* actFilterFldExprAdd_;
    KyAction* actFilterFldExprInsert_;
    KyAction* actFilterScopeAdd_;
    KyAction* actFilterExprRemove_;
    KyAction* actFilterClear_;
    KyAction* actFilterApply_;
    KyAction* actFilterRevert_;
    QToolButton* btnFieldAdd_;
    QToolButton* btnFieldInsert_;
    QToolButton* btnScopeAdd_;
    QToolButton* btnRemove_;
    QToolButton* btnFlterClear_;
    QToolButton* btnFilterRevert_;
    QToolButton* btnFilterApply_;

private:
    KyAction* actionMake(const char* name, const char* text, const char* hint);
    QToolButton* buttonMake(KyAction* action);
    void actionsInit();
    void actsUpdate();
    void filterApplyAndNotify();

    QWidget* filterTree_GetInplaceEditor(QWidget* parent, const QModelIndex& index);
    void filterTree_CustomizeInplaceEditor(QWidget* editor, const QModelIndex& index);
    void filterTree_BeforeUpdateNode(QWidget* editor, const QModelIndex& index);
    void filterTree_AfterSelectNode(const QModelIndex& current);

    KyDbFilterTreeModel* model_;
    KyDbFilterBuilder filter_;
    QPersistentModelIndex selectedNode_;
    QGroupBox* title_ = nullptr;
    NotifyEvent onChange_;
};
