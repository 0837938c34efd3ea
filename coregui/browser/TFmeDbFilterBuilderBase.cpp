/*
 * Hosts a toolbar and a KyTreeView over a filter rows model, and keeps the applied filter apart
 * from the rows that are being edited. Rows are edited freely and marked modified. Apply builds
 * the filter from them and calls the change handler; Revert rebuilds the rows from the applied
 * filter; criteriaStringSet parses a text into the filter and then into rows. Subclasses supply
 * the in-place editors and their own action states through virtual hooks. actsUpdate sets all
 * action states and runs after selection, editing-state and row changes.
 */
#include "coregui/browser/TFmeDbFilterBuilderBase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "coregui/browser/KyDbFilterRowsModel.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"
#include "widgets/KyWidgetsUtilities.h"

TFmeDbFilterBuilderBase::TFmeDbFilterBuilderBase(TComponent* owner, QWidget* parent,
                                                 KyDbFilterRowsModel* rows)
    : TFrame(owner, parent), rows_(rows) {
    // The pane takes ownership of the rows model passed in.
    rows_->setParent(this);
    resize(510, 240);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The contents sit in their own widget so that titleSet can move them into a group box and
    // back.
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
    filterTree_->setModel(rows_);
    filterTree_->setIndentation(20);
    filterTree_->rowHeightMinSet(25);
    contents->addWidget(filterTree_, 1);

    // The tree's editor callbacks are forwarded to virtuals, so subclasses decide editors without
    // touching the tree.
    filterTree_->onGetInplaceEditorSet(
        [this](QWidget* p, const QModelIndex& i) { return filterTree_GetInplaceEditor(p, i); });
    filterTree_->onCustomizeInplaceEditorSet(
        [this](QWidget* e, const QModelIndex& i) { filterTree_CustomizeInplaceEditor(e, i); });
    filterTree_->onBeforeUpdateNodeSet(
        [this](QWidget* e, const QModelIndex& i) { filterTree_BeforeUpdateNode(e, i); });
    // Selection is tracked through the current row, which filterTree_AfterSelectNode stores as a
    // column-0 persistent index.
    connect(filterTree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { filterTree_AfterSelectNode(current); });
    connect(filterTree_, &KyTreeView::editingChanged, this, [this] { actsUpdate(); });
    // Newly inserted children are shown expanded under their parent.
    connect(rows_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent) { filterTree_->expand(parent); });

    acts_ = new KyActionList(this);
    if (DmCoreGui) acts_->imagesSet(DmCoreGui->imgsMed_);
}

TFmeDbFilterBuilderBase::~TFmeDbFilterBuilderBase() {
    // The tree's editors and signals reach back into the pane while its children
    // close, when the pane's own part is gone already.
    filterTree_->onBeforeUpdateNodeSet({});
    actFilterExprRemove_ = nullptr;  // actsUpdate does nothing from here on
}

// ---- actions ----

KyAction* TFmeDbFilterBuilderBase::actionMake(const char* name, const char* text,
                                              const char* hint) {
    // The action belongs to the action list; its image is looked up by the action's own name, for
    // example "actFilterClear_".
    auto* a = new KyAction(acts_, name);
    a->setText(KyStringI18n::translate(text));
    a->hintSet(KyStringI18n::translate(hint));
    if (acts_->imagesGet())
        a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), name));
    return a;
}

QToolButton* TFmeDbFilterBuilderBase::buttonMake(KyAction* action) {
    // Buttons are appended to the toolbar in the order they are made.
    auto* b = new QToolButton(tb_);
    b->setDefaultAction(action);
    b->setFixedSize(26, 26);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    KyUtilities::buttonImgStyleTuneup(b, true, 24, 24, Qt::AlignCenter);
    tb_->addWidget(b);
    return b;
}

void TFmeDbFilterBuilderBase::commonActionsInit(const Hints& hints) {
    actFilterExprRemove_ = actionMake("actFilterExprRemove_", "Remove", hints.remove);
    actFilterClear_ = actionMake("actFilterClear_", "Clear", hints.clear);
    actFilterApply_ = actionMake("actFilterApply_", "Apply", hints.apply);
    actFilterRevert_ = actionMake("actFilterRevert_", "Revert", hints.revert);
    actFilterExprRemove_->onExecuteSet([this](KyAction*) { selectedNodeRemove(); });
    actFilterClear_->onExecuteSet([this](KyAction*) { reset(); });
    actFilterApply_->onExecuteSet([this](KyAction*) { filterApplyAndNotify(); });
    // Revert is update(): the rows are rebuilt from the last applied filter, and all unapplied
    // edits are dropped.
    actFilterRevert_->onExecuteSet([this](KyAction*) { update(); });
    // One run sets every action of the pane, so one action runs it at each update.
    actFilterExprRemove_->onUpdateSet([this](KyAction*) { actsUpdate(); });
    btnRemove_ = buttonMake(actFilterExprRemove_);
    btnFlterClear_ = buttonMake(actFilterClear_);
    btnFilterRevert_ = buttonMake(actFilterRevert_);
    btnFilterApply_ = buttonMake(actFilterApply_);
}

void TFmeDbFilterBuilderBase::actsUpdate() {
    if (!actFilterExprRemove_) return;  // still being built, or going
    const bool editing = filterTree_->isEditing();
    const bool modified = rows_->isModified();
    // The subclass sets its own actions first, with the same editing state.
    ownActsUpdate(editing);
    actFilterExprRemove_->setEnabled(selectedNode_.isValid() && !editing);
    // Clear depends only on whether rows exist, so it stays available while a cell is being
    // edited.
    actFilterClear_->setEnabled(!rows_->isEmpty());
    actFilterApply_->setEnabled(modified && !editing);
    actFilterRevert_->setEnabled(modified && !editing);
}

void TFmeDbFilterBuilderBase::changeNotify() {
    if (onChange_) onChange_();
}

void TFmeDbFilterBuilderBase::filterApplyAndNotify() {
    KyDbFilterBuilder built;
    rows_->filterBuild(built);  // raises before anything changes
    // The applied filter is replaced only after a successful build, and the modified mark is
    // cleared with it.
    filter_ = built;
    rows_->modifiedClear();
    actsUpdate();
    // The handler sees the new filter and the refreshed action states.
    changeNotify();
}

QComboBox* TFmeDbFilterBuilderBase::choiceBoxMake(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // Its cell is narrower than many a field's name.
    KyUtilities::comboListWidthFit(box);
    // Queued so that the editor is posted after the combo's activation has finished. With the tree
    // as context, the call is dropped if the tree is gone.
    connect(
        box, &QComboBox::activated, filterTree_,
        [this] { KyUtilities::guarded([this] { filterTree_->inplaceEditorPost(); }); },
        Qt::QueuedConnection);
    return box;
}

void TFmeDbFilterBuilderBase::opsFill(QComboBox* box, const KyStringArray& items, int current,
                                      const std::function<bool(const KyString&)>& take) {
    // Blocked so that clearing and refilling the box emit nothing.
    const QSignalBlocker block(box);
    box->clear();
    for (size_t i = 0; i < items.size(); ++i)
        if (take(items[i])) box->addItem(KyStringI18n::translate(items[i]).qt(), int(i));
    // A current index that is not among the items leaves the box with no selection.
    box->setCurrentIndex(box->findData(current));
}

void TFmeDbFilterBuilderBase::lstLogicalOpsInit(QComboBox* box, int current) const {
    opsFill(box, KyDbFilterOperatorBinary::knownOpListGet(), current,
            &KyDbFilterOperatorBinary::isLogicalOp);
}

// ---- the filter ----

KyString TFmeDbFilterBuilderBase::titleGet() const {
    return title_ ? KyString(title_->title()) : KyString();
}

void TFmeDbFilterBuilderBase::titleSet(const KyString& title) {
    // An empty title removes the group box. The contents go back into the frame layout first,
    // because deleting the group box would otherwise delete them as its child.
    if (title.isEmpty()) {
        if (!title_) return;
        layout()->addWidget(layContents_);
        delete title_;
        title_ = nullptr;
        return;
    }
    if (!title_) {
        // The group box is made once, and the contents move into it; later calls only retitle it.
        title_ = new QGroupBox(this);
        auto* box = new QVBoxLayout(title_);
        // The group box keeps the room for its title above its contents itself.
        box->setContentsMargins(4, 4, 4, 4);
        box->addWidget(layContents_);
        layout()->addWidget(title_);
    }
    title_->setTitle(title);
}

void TFmeDbFilterBuilderBase::criteriaStringSet(const KyString& text) {
    // The old selection is dropped before the rows are rebuilt.
    selectedNode_ = QPersistentModelIndex();
    try {
        filter_.reset(text);
    } catch (...) {
        // On a parse failure both the filter and the rows are emptied before the error goes on to
        // the caller.
        filter_.reset();
        rows_->clear();
        actsUpdate();
        throw;
    }
    try {
        rows_->rowsBuild(filter_);
    } catch (...) {
        // If the rows cannot be built, the filter is emptied and the error goes on to the caller.
        filter_.reset();
        filterTree_->expandAll();
        actsUpdate();
        throw;
    }
    filterTree_->expandAll();
    actsUpdate();
}

void TFmeDbFilterBuilderBase::update() {
    selectedNode_ = QPersistentModelIndex();
    try {
        // A failure leaves the filter as it was and goes on to the caller after the actions are
        // refreshed.
        rows_->rowsBuild(filter_);
    } catch (...) {
        actsUpdate();
        throw;
    }
    filterTree_->expandAll();
    actsUpdate();
}

void TFmeDbFilterBuilderBase::apply() {
    // Unlike Apply, this calls no change handler, and unmodified rows are left untouched.
    if (!rows_->isModified()) return;
    KyDbFilterBuilder built;
    rows_->filterBuild(built);
    filter_ = built;
    rows_->modifiedClear();
    actsUpdate();
}

void TFmeDbFilterBuilderBase::reset() {
    // The handler runs only if an applied filter existed, so clearing rows that were never applied
    // stays silent.
    const bool wasEmpty = filter_.isEmpty();
    rows_->clear();
    selectedNode_ = QPersistentModelIndex();
    filter_.reset();
    actsUpdate();
    if (!wasEmpty) changeNotify();
}

bool TFmeDbFilterBuilderBase::isModified() const {
    return rows_->isModified();
}

// ---- rows ----

void TFmeDbFilterBuilderBase::selectedNodeSet(const QModelIndex& node) {
    // An invalid node changes no selection and only refreshes the actions.
    if (!node.isValid()) {
        actsUpdate();
        return;
    }
    filterTree_->setCurrentIndex(node.siblingAtColumn(0));  // reaches AfterSelectNode
}

void TFmeDbFilterBuilderBase::selectedNodeRemove() {
    // The remove action is enabled only with a valid selection, so this runs on a selected row.
    rows_->nodeRemove(selectedNode_);
    selectedNode_ = QPersistentModelIndex();
    // The selection is cleared so that the tree shows no current row after the removal.
    filterTree_->selectionModel()->clear();
    actsUpdate();
}

void TFmeDbFilterBuilderBase::filterTree_AfterSelectNode(const QModelIndex& current) {
    // Stored at column 0 and persistent, so the selection keeps its row however the cell or column
    // changes.
    selectedNode_ = QPersistentModelIndex(current.siblingAtColumn(0));
    actsUpdate();
}
