#pragma once
// The pane in which the user builds the data browser's data filter: conditions over
// the selected data type's columns, joined by AND and OR, grouped in scopes and
// negated with NOT, shown as rows that edit in place and turned into the filter when
// applied. It knows the columns only through the descriptions its owner hands it.
// GUI thread only.
#include <functional>
#include <vector>

#include "core/data/KyDbFilterFieldInfo.h"
#include "coregui/browser/TFmeDbFilterBuilderBase.h"

class KyDbFilterTreeModel;

class TFmeDbFilterBuilder : public TFmeDbFilterBuilderBase {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TFmeDbFilterBuilder* sender)>;

    explicit TFmeDbFilterBuilder(TComponent* owner = nullptr, QWidget* parent = nullptr);

    // New column descriptions; an equal list changes nothing, another one with
    // resetWhenChanged first empties the pane.
    void filterFieldInfosSet(const std::vector<KyDbFilterFieldInfo>& infos, bool resetWhenChanged);
    const std::vector<KyDbFilterFieldInfo>& filterFieldInfosGet() const;

    // Called after the user applies the rows and after reset emptied a filter.
    void onChangeSet(NotifyEvent h);

    QModelIndex fieldExprNodeAddAfterNode(const QModelIndex& node);
    QModelIndex filterScopeNodeAddAfterNode(const QModelIndex& node);
    int fldInfoIdxGetByName(const KyString& name) const;

    // Fillers of the in-place combo boxes: the items carry their index, the one whose
    // index is current is selected.
    void lstFieldsInit(QComboBox* box, int current) const;
    void lstCompOpsInit(QComboBox* box, int current) const;
    void lstUOpsInit(QComboBox* box, int current) const;

    KyDbFilterTreeModel* modelGet() const { return model_; }

    // Components.
    KyAction* actFilterFldExprAdd_;
    KyAction* actFilterFldExprInsert_;
    KyAction* actFilterScopeAdd_;
    QToolButton* btnFieldAdd_;
    QToolButton* btnFieldInsert_;
    QToolButton* btnScopeAdd_;

protected:
    void ownActsUpdate(bool editing) override;
    QWidget* filterTree_GetInplaceEditor(QWidget* parent, const QModelIndex& index) override;
    void filterTree_CustomizeInplaceEditor(QWidget* editor, const QModelIndex& index) override;
    void filterTree_BeforeUpdateNode(QWidget* editor, const QModelIndex& index) override;

private:
    TFmeDbFilterBuilder(TComponent* owner, QWidget* parent, KyDbFilterTreeModel* model);
    void actionsInit();

    KyDbFilterTreeModel* model_;
};
