/*
 * Adds three actions to the filter pane built by its base: add a field condition after the
 * selected row, insert one into the selected scope, and add a scope. It also supplies the in-place
 * editors of the tree cells. The column descriptions live in a KyDbFilterTreeModel that is also
 * the base's rows model. Editing runs in three steps: GetInplaceEditor picks a widget by node kind
 * and column, CustomizeInplaceEditor fills it from the model, and BeforeUpdateNode writes the
 * choice back. Combo items carry the index of their entry in the full source list, so a chosen
 * item maps straight back to a field or operator index.
 */
#include "coregui/browser/TFmeDbFilterBuilder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "coregui/browser/KyDbFilterFieldEditors.h"
#include "coregui/browser/KyDbFilterTreeModel.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using Bin = KyDbFilterOperatorBinary;
using Model = KyDbFilterTreeModel;

namespace {
// Shorthand for translating a fixed text.
KyString tr18(const char* text) {
    return KyStringI18n::translate(text);
}
}  // namespace

TFmeDbFilterBuilder::TFmeDbFilterBuilder(TComponent* owner, QWidget* parent)
    : TFmeDbFilterBuilder(owner, parent, new KyDbFilterTreeModel()) {}

TFmeDbFilterBuilder::TFmeDbFilterBuilder(TComponent* owner, QWidget* parent,
                                         KyDbFilterTreeModel* model)
    : TFmeDbFilterBuilderBase(owner, parent, model), model_(model) {
    setObjectName("FmeDbFilterBuilder");
    filterTree_->header()->resizeSection(Model::colSubj, 200);
    filterTree_->header()->resizeSection(Model::colCondition, 100);
    filterTree_->header()->resizeSection(Model::colValue, 200);
    filterTree_->header()->setSectionsMovable(false);
    // Without DmCoreGui the model has no images and the rows show none.
    if (DmCoreGui) model_->imagesSet(DmCoreGui->imgsSmall_);
    // actsUpdate does nothing until commonActionsInit has created the remove action, so the
    // actions must exist first.
    actionsInit();
    actsUpdate();
}

// ---- actions ----

void TFmeDbFilterBuilder::actionsInit() {
    actFilterFldExprAdd_ =
        actionMake("actFilterFldExprAdd_", "Add field", "Add field filtering expression");
    actFilterFldExprInsert_ =
        actionMake("actFilterFldExprInsert_", "Insert field", "Insert field expression into scope");
    actFilterScopeAdd_ = actionMake("actFilterScopeAdd_", "Add scope", "Add expressions scope");

    actFilterFldExprAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(fieldExprNodeAddAfterNode(selectedNodeGet())); });
    actFilterFldExprInsert_->onExecuteSet([this](KyAction*) {
        const QModelIndex scope = selectedNodeGet();
        const QModelIndex added = model_->fieldExprNodeInsert(scope);
        // The scope is expanded so that the inserted child is visible when it is selected.
        filterTree_->expand(scope);
        selectedNodeSet(added);
    });
    actFilterScopeAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(filterScopeNodeAddAfterNode(selectedNodeGet())); });

    // These buttons are made before commonActionsInit adds its own, so they come first on the
    // toolbar.
    btnFieldAdd_ = buttonMake(actFilterFldExprAdd_);
    btnFieldInsert_ = buttonMake(actFilterFldExprInsert_);
    btnScopeAdd_ = buttonMake(actFilterScopeAdd_);
    commonActionsInit({"Remove filter expression", "Clear filter contents",
                       "Apply filter changes to backend", "Revert changes made to the filter"});
}

void TFmeDbFilterBuilder::ownActsUpdate(bool editing) {
    // With no column descriptions there is nothing to filter on, so adding fields or scopes is
    // disabled.
    const bool haveFields = !model_->fieldInfosGet().empty();
    actFilterFldExprAdd_->setEnabled(!editing && haveFields);
    // Inserting depends on what the model allows for the selected row, for example a scope.
    actFilterFldExprInsert_->setEnabled(!editing && model_->canInsertInto(selectedNodeGet()));
    actFilterScopeAdd_->setEnabled(!editing && haveFields);
}

void TFmeDbFilterBuilder::onChangeSet(NotifyEvent h) {
    // An empty handler clears the base's handler instead of wrapping nothing.
    if (!h) return changeHandlerSet({});
    // The wrapper passes this pane as the sender, which the base's plain callback does not.
    changeHandlerSet([this, h = std::move(h)] { h(this); });
}

// ---- the filter ----

void TFmeDbFilterBuilder::filterFieldInfosSet(const std::vector<KyDbFilterFieldInfo>& infos,
                                              bool resetWhenChanged) {
    // Equal descriptions return before reset, so the current rows survive.
    if (infos == model_->fieldInfosGet()) return;
    // The reset comes before the new descriptions, and it calls the change handler if an applied
    // filter was not empty.
    if (resetWhenChanged) reset();
    model_->fieldInfosSet(infos);
    actsUpdate();
}

const std::vector<KyDbFilterFieldInfo>& TFmeDbFilterBuilder::filterFieldInfosGet() const {
    return model_->fieldInfosGet();
}

int TFmeDbFilterBuilder::fldInfoIdxGetByName(const KyString& name) const {
    return model_->fldInfoIdxGetByName(name);
}

// ---- rows ----

QModelIndex TFmeDbFilterBuilder::fieldExprNodeAddAfterNode(const QModelIndex& node) {
    const QModelIndex added = model_->fieldExprNodeAddAfterNode(node);
    actsUpdate();
    return added;
}

QModelIndex TFmeDbFilterBuilder::filterScopeNodeAddAfterNode(const QModelIndex& node) {
    const QModelIndex added = model_->filterScopeNodeAddAfterNode(node);
    actsUpdate();
    return added;
}

// ---- list fillers ----

void TFmeDbFilterBuilder::lstFieldsInit(QComboBox* box, int current) const {
    KyStringArray labels;
    for (const auto& info : model_->fieldInfosGet()) labels.push_back(info.fldLabelGet());
    // Every field is taken, so item data equals the field's position in the descriptions.
    opsFill(box, labels, current, [](const KyString&) { return true; });
}

void TFmeDbFilterBuilder::lstCompOpsInit(QComboBox* box, int current) const {
    // Logical operators are left out but the indices are kept; if the list were AND, OR, =, the
    // "=" item would carry 2.
    opsFill(box, Bin::knownOpListGet(), current,
            [](const KyString& op) { return !Bin::isLogicalOp(op); });
}

void TFmeDbFilterBuilder::lstUOpsInit(QComboBox* box, int current) const {
    opsFill(box, KyDbFilterOperatorUnary::knownOpListGet(), current,
            [](const KyString&) { return true; });
}

// ---- in-place editing ----

QWidget* TFmeDbFilterBuilder::filterTree_GetInplaceEditor(QWidget* parent,
                                                          const QModelIndex& index) {
    const Model::NodeKind kind = model_->kindGet(index);
    // Scope rows open no editor at all.
    if (kind == Model::kindScope) return nullptr;  // its text is not edited
    if (kind == Model::kindComparison && index.column() == Model::colValue) {
        const KyDbFilterFieldInfo* info = model_->fieldInfoGet(index);
        if (!info) return nullptr;
        // The value editor depends on the field and on its current operator.
        return KyDbFilterFieldEditors::editorCreate(info->editorClassGet(model_->opNameGet(index)),
                                                    parent);
    }
    // Every other editable cell, whether the field, the operator or a logical or unary node, gets
    // a choice box.
    return choiceBoxMake(parent);
}

void TFmeDbFilterBuilder::filterTree_CustomizeInplaceEditor(QWidget* editor,
                                                            const QModelIndex& index) {
    const Model::NodeKind kind = model_->kindGet(index);
    auto* box = qobject_cast<QComboBox*>(editor);
    if (kind == Model::kindLogical && box) return lstLogicalOpsInit(box, model_->opIdxGet(index));
    if (kind == Model::kindUnary && box) return lstUOpsInit(box, model_->opIdxGet(index));
    // Past this point only comparison rows remain; logical and unary nodes with no combo get
    // nothing.
    if (kind != Model::kindComparison) return;
    if (index.column() == Model::colSubj && box)
        return lstFieldsInit(box, model_->fieldIdxGet(index));
    if (index.column() == Model::colCondition && box)
        return lstCompOpsInit(box, model_->opIdxGet(index));
    // This is the value cell; a row without a field description is left as it is.
    const KyDbFilterFieldInfo* info = model_->fieldInfoGet(index);
    if (!info) return;
    const KyString op = model_->opNameGet(index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setPlaceholderText(tr18(Bin::isLikeOp(op) ? "Enter %<pattern>" : "Enter value"));
    KyDbFilterFieldEditors::valueToEditor(*info, op, editor, model_->valueTextGet(index));
}

void TFmeDbFilterBuilder::filterTree_BeforeUpdateNode(QWidget* editor, const QModelIndex& index) {
    // Reached from the tree's editor closing: a refused edit is told, the cell stays.
    try {
        const Model::NodeKind kind = model_->kindGet(index);
        auto* box = qobject_cast<QComboBox*>(editor);
        // The chosen value is the item's data, meaning the source-list index, not the combo row.
        // It is -1 when there is no combo or nothing is chosen, and in that case the cell is left
        // unchanged.
        const int chosen = box && box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
        if (kind == Model::kindLogical || kind == Model::kindUnary) {
            if (chosen >= 0) model_->opIdxSet(index, chosen);
        } else if (kind == Model::kindComparison && index.column() == Model::colSubj) {
            if (chosen >= 0) model_->fieldIdxSet(index, chosen);
        } else if (kind == Model::kindComparison && index.column() == Model::colCondition) {
            if (chosen >= 0) model_->compOpIdxSet(index, chosen);
        } else if (kind == Model::kindComparison) {
            // The editor's content is turned into text by the same field and operator that chose
            // the editor.
            if (const KyDbFilterFieldInfo* info = model_->fieldInfoGet(index))
                model_->valueTextSet(index, KyDbFilterFieldEditors::editorToValue(
                                                *info, model_->opNameGet(index), editor));
        }
    } catch (...) {
        KyUtilities::errorShow(KyException::currentMessageGet());
    }
    // Runs on success and on error alike, so the actions follow the end of editing either way.
    actsUpdate();
}
