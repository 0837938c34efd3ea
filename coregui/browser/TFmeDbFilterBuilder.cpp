#include "coregui/browser/TFmeDbFilterBuilder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "coregui/browser/KyDbFilterFieldEditors.h"
#include "coregui/browser/KyDbFilterTreeModel.h"
#include "coregui/views/TDmCoreGui.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using Bin = KyDbFilterOperatorBinary;
using Model = KyDbFilterTreeModel;

namespace {
KyString tr18(const char* text) {
    return KyStringI18n::translate(text);
}

// Fills a combo box within one update; items carry their number, current is selected.
template <class Pred>
void opsFill(QComboBox* box, const KyStringArray& ops, int current, Pred take) {
    const QSignalBlocker block(box);
    box->clear();
    for (size_t i = 0; i < ops.size(); ++i)
        if (take(ops[i])) box->addItem(ops[i].qt(), int(i));
    box->setCurrentIndex(box->findData(current));
}
}  // namespace

TFmeDbFilterBuilder::TFmeDbFilterBuilder(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), model_(new KyDbFilterTreeModel(this)) {
    setObjectName("FmeDbFilterBuilder");
    resize(510, 240);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    layContents_ = new QWidget(this);
    frameLayout->addWidget(layContents_);
    auto* contents = new QVBoxLayout(layContents_);
    contents->setContentsMargins(2, 2, 2, 2);
    contents->setSpacing(2);

    tb_ = new QToolBar(layContents_);
    tb_->setFixedHeight(30);
    tb_->setContentsMargins(2, 2, 2, 2);
    contents->addWidget(tb_);

    filterTree_ = new KyTreeView(layContents_);
    filterTree_->setModel(model_);
    filterTree_->setIndentation(20);
    filterTree_->rowHeightMinSet(25);
    filterTree_->header()->resizeSection(Model::colSubj, 200);
    filterTree_->header()->resizeSection(Model::colCondition, 100);
    filterTree_->header()->resizeSection(Model::colValue, 200);
    filterTree_->header()->setSectionsMovable(false);
    contents->addWidget(filterTree_, 1);
    if (DmCoreGui) model_->imagesSet(DmCoreGui->imgsSmall_);

    filterTree_->onGetInplaceEditorSet(
        [this](QWidget* p, const QModelIndex& i) { return filterTree_GetInplaceEditor(p, i); });
    filterTree_->onCustomizeInplaceEditorSet(
        [this](QWidget* e, const QModelIndex& i) { filterTree_CustomizeInplaceEditor(e, i); });
    filterTree_->onBeforeUpdateNodeSet(
        [this](QWidget* e, const QModelIndex& i) { filterTree_BeforeUpdateNode(e, i); });
    connect(filterTree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { filterTree_AfterSelectNode(current); });
    connect(filterTree_, &KyTreeView::editingChanged, this, [this] { actsUpdate(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { filterTree_->expand(parent); });

    actionsInit();
    actsUpdate();
}

TFmeDbFilterBuilder::~TFmeDbFilterBuilder() {
    // The tree's editors reach back into the pane while they close.
    filterTree_->onBeforeUpdateNodeSet({});
}

// ---- actions ----

KyAction* TFmeDbFilterBuilder::actionMake(const char* name, const char* text, const char* hint) {
    auto* a = new KyAction(acts_, name);
    a->setText(tr18(text));
    a->hintSet(tr18(hint));
    if (acts_->imagesGet())
        a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), name));
    a->onUpdateSet([this](KyAction*) { actsUpdate(); });
    return a;
}

QToolButton* TFmeDbFilterBuilder::buttonMake(KyAction* action) {
    auto* b = new QToolButton(tb_);
    b->setDefaultAction(action);
    b->setFixedSize(26, 26);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    KyUtilities::buttonImgStyleTuneup(b, true, 24, 24, Qt::AlignCenter);
    tb_->addWidget(b);
    return b;
}

void TFmeDbFilterBuilder::actionsInit() {
    acts_ = new KyActionList(this);
    if (DmCoreGui) acts_->imagesSet(DmCoreGui->imgsMed_);
    actFilterFldExprAdd_ =
        actionMake("actFilterFldExprAdd_", "Add field", "Add field filtering expression");
    actFilterFldExprInsert_ =
        actionMake("actFilterFldExprInsert_", "Insert field", "Insert field expression into scope");
    actFilterScopeAdd_ = actionMake("actFilterScopeAdd_", "Add scope", "Add expressions scope");
    actFilterExprRemove_ = actionMake("actFilterExprRemove_", "Remove", "Remove filter expression");
    actFilterClear_ = actionMake("actFilterClear_", "Clear", "Clear filter contents");
    actFilterApply_ = actionMake("actFilterApply_", "Apply", "Apply filter changes to backend");
    actFilterRevert_ =
        actionMake("actFilterRevert_", "Revert", "Revert changes made to the filter");

    actFilterFldExprAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(fieldExprNodeAddAfterNode(selectedNode_)); });
    actFilterFldExprInsert_->onExecuteSet([this](KyAction*) {
        const QModelIndex scope = selectedNode_;
        const QModelIndex added = model_->fieldExprNodeInsert(scope);
        filterTree_->expand(scope);
        selectedNodeSet(added);
    });
    actFilterScopeAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(filterScopeNodeAddAfterNode(selectedNode_)); });
    actFilterExprRemove_->onExecuteSet([this](KyAction*) { selectedNodeRemove(); });
    actFilterClear_->onExecuteSet([this](KyAction*) { reset(); });
    actFilterApply_->onExecuteSet([this](KyAction*) { filterApplyAndNotify(); });
    actFilterRevert_->onExecuteSet([this](KyAction*) { update(); });

    btnFieldAdd_ = buttonMake(actFilterFldExprAdd_);
    btnFieldInsert_ = buttonMake(actFilterFldExprInsert_);
    btnScopeAdd_ = buttonMake(actFilterScopeAdd_);
    btnRemove_ = buttonMake(actFilterExprRemove_);
    btnFlterClear_ = buttonMake(actFilterClear_);
    btnFilterRevert_ = buttonMake(actFilterRevert_);
    btnFilterApply_ = buttonMake(actFilterApply_);
}

void TFmeDbFilterBuilder::actsUpdate() {
    const bool editing = filterTree_->isEditing();
    const bool haveFields = !model_->fieldInfosGet().empty();
    const bool modified = model_->isModified();
    actFilterFldExprAdd_->setEnabled(!editing && haveFields);
    actFilterFldExprInsert_->setEnabled(!editing && model_->canInsertInto(selectedNode_));
    actFilterScopeAdd_->setEnabled(!editing && haveFields);
    actFilterExprRemove_->setEnabled(selectedNode_.isValid() && !editing);
    actFilterClear_->setEnabled(!model_->isEmpty());
    actFilterApply_->setEnabled(modified && !editing);
    actFilterRevert_->setEnabled(modified && !editing);
}

void TFmeDbFilterBuilder::filterApplyAndNotify() {
    KyDbFilterBuilder built;
    model_->filterBuild(built);  // raises before anything changes
    filter_ = built;
    model_->modifiedClear();
    actsUpdate();
    if (onChange_) onChange_(this);
}

// ---- the filter ----

KyString TFmeDbFilterBuilder::titleGet() const {
    return title_ ? KyString(title_->title()) : KyString();
}

void TFmeDbFilterBuilder::titleSet(const KyString& title) {
    if (title.isEmpty()) {
        if (!title_) return;
        layout()->addWidget(layContents_);
        delete title_;
        title_ = nullptr;
        return;
    }
    if (!title_) {
        title_ = new QGroupBox(this);
        auto* box = new QVBoxLayout(title_);
        box->setContentsMargins(4, 20, 4, 4);
        box->addWidget(layContents_);
        layout()->addWidget(title_);
    }
    title_->setTitle(title);
}

void TFmeDbFilterBuilder::criteriaStringSet(const KyString& text) {
    selectedNode_ = QPersistentModelIndex();
    try {
        filter_.reset(text);
        model_->rowsBuild(filter_);
    } catch (...) {
        filter_.reset();
        model_->clear();
        actsUpdate();
        throw;
    }
    filterTree_->expandAll();
    actsUpdate();
}

void TFmeDbFilterBuilder::update() {
    selectedNode_ = QPersistentModelIndex();
    try {
        model_->rowsBuild(filter_);
    } catch (...) {
        actsUpdate();
        throw;
    }
    filterTree_->expandAll();
    actsUpdate();
}

void TFmeDbFilterBuilder::apply() {
    if (!model_->isModified()) return;
    KyDbFilterBuilder built;
    model_->filterBuild(built);
    filter_ = built;
    model_->modifiedClear();
    actsUpdate();
}

void TFmeDbFilterBuilder::reset() {
    const bool wasEmpty = filter_.isEmpty();
    model_->clear();
    selectedNode_ = QPersistentModelIndex();
    filter_.reset();
    actsUpdate();
    if (onChange_ && !wasEmpty) onChange_(this);
}

void TFmeDbFilterBuilder::filterFieldInfosSet(const std::vector<KyDbFilterFieldInfo>& infos,
                                              bool resetWhenChanged) {
    if (infos == model_->fieldInfosGet()) return;
    if (resetWhenChanged) reset();
    model_->fieldInfosSet(infos);
    actsUpdate();
}

const std::vector<KyDbFilterFieldInfo>& TFmeDbFilterBuilder::filterFieldInfosGet() const {
    return model_->fieldInfosGet();
}

bool TFmeDbFilterBuilder::isModified() const {
    return model_->isModified();
}

int TFmeDbFilterBuilder::fldInfoIdxGetByName(const KyString& name) const {
    return model_->fldInfoIdxGetByName(name);
}

// ---- rows ----

void TFmeDbFilterBuilder::selectedNodeSet(const QModelIndex& node) {
    if (!node.isValid()) {
        actsUpdate();
        return;
    }
    filterTree_->setCurrentIndex(node.siblingAtColumn(0));  // reaches AfterSelectNode
}

void TFmeDbFilterBuilder::selectedNodeRemove() {
    model_->nodeRemove(selectedNode_);
    selectedNode_ = QPersistentModelIndex();
    filterTree_->selectionModel()->clear();
    actsUpdate();
}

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

void TFmeDbFilterBuilder::filterTree_AfterSelectNode(const QModelIndex& current) {
    selectedNode_ = QPersistentModelIndex(current.siblingAtColumn(0));
    actsUpdate();
}

// ---- list fillers ----

void TFmeDbFilterBuilder::lstFieldsInit(QComboBox* box, int current) const {
    const QSignalBlocker block(box);
    box->clear();
    const auto& infos = model_->fieldInfosGet();
    for (size_t i = 0; i < infos.size(); ++i) box->addItem(infos[i].fldLabelGet().qt(), int(i));
    box->setCurrentIndex(box->findData(current));
}

void TFmeDbFilterBuilder::lstCompOpsInit(QComboBox* box, int current) const {
    opsFill(box, Bin::knownOpListGet(), current,
            [](const KyString& op) { return !Bin::isLogicalOp(op); });
}

void TFmeDbFilterBuilder::lstLogicalOpsInit(QComboBox* box, int current) const {
    opsFill(box, Bin::knownOpListGet(), current,
            [](const KyString& op) { return Bin::isLogicalOp(op); });
}

void TFmeDbFilterBuilder::lstUOpsInit(QComboBox* box, int current) const {
    opsFill(box, KyDbFilterOperatorUnary::knownOpListGet(), current,
            [](const KyString&) { return true; });
}

// ---- in-place editing ----

QWidget* TFmeDbFilterBuilder::filterTree_GetInplaceEditor(QWidget* parent,
                                                          const QModelIndex& index) {
    const Model::NodeKind kind = model_->kindGet(index);
    if (kind == Model::kindScope) return nullptr;  // its text is not edited
    if (kind == Model::kindComparison && index.column() == Model::colValue) {
        const KyDbFilterFieldInfo* info = model_->fieldInfoGet(index);
        if (!info) return nullptr;
        return KyDbFilterFieldEditors::editorCreate(info->editorClassGet(model_->opNameGet(index)),
                                                    parent);
    }
    auto* box = new QComboBox(parent);
    // A choice from the list is the whole edit.
    connect(box, &QComboBox::activated, filterTree_, &KyTreeView::inplaceEditorPost,
            Qt::QueuedConnection);
    return box;
}

void TFmeDbFilterBuilder::filterTree_CustomizeInplaceEditor(QWidget* editor,
                                                            const QModelIndex& index) {
    const Model::NodeKind kind = model_->kindGet(index);
    auto* box = qobject_cast<QComboBox*>(editor);
    if (kind == Model::kindLogical && box) return lstLogicalOpsInit(box, model_->opIdxGet(index));
    if (kind == Model::kindUnary && box) return lstUOpsInit(box, model_->opIdxGet(index));
    if (kind != Model::kindComparison) return;
    if (index.column() == Model::colSubj && box)
        return lstFieldsInit(box, model_->fieldIdxGet(index));
    if (index.column() == Model::colCondition && box)
        return lstCompOpsInit(box, model_->opIdxGet(index));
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
        const int chosen = box && box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
        if (kind == Model::kindLogical || kind == Model::kindUnary) {
            if (chosen >= 0) model_->opIdxSet(index, chosen);
        } else if (kind == Model::kindComparison && index.column() == Model::colSubj) {
            if (chosen >= 0) model_->fieldIdxSet(index, chosen);
        } else if (kind == Model::kindComparison && index.column() == Model::colCondition) {
            if (chosen >= 0) model_->compOpIdxSet(index, chosen);
        } else if (kind == Model::kindComparison) {
            if (const KyDbFilterFieldInfo* info = model_->fieldInfoGet(index))
                model_->valueTextSet(index, KyDbFilterFieldEditors::editorToValue(
                                                *info, model_->opNameGet(index), editor));
        }
    } catch (...) {
        KyUtilities::errorShow(KyException::currentMessageGet());
    }
    actsUpdate();
}
