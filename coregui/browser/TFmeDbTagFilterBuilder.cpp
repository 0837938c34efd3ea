/*
 * Implements the tag filter pane on top of the shared filter builder base. A delegating
 * constructor creates the tag tree model, hands it to the base, which owns it, and keeps a typed
 * pointer for the tag-specific calls. The three own actions add or insert rows through the model
 * and then select the new row, and ownActsUpdate enables them from the selected row's level and
 * kind. In-place editing runs in three steps that the base drives: pick an editor for the row's
 * kind, fill it from the row, then write the choice back to the model, showing any refusal. Tag
 * names and ids come from the core only when one exists.
 */
#include "coregui/browser/TFmeDbTagFilterBuilder.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/app/TDmCore.h"
#include "coregui/browser/KyDbTagFilterTreeModel.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using Model = KyDbTagFilterTreeModel;

namespace {
// Every tag, full name -> id, ordered by full name; none without a core.
KyStringIndexedMap tagsAllGet() {
    // With no core the map is empty, so defaultTagIdGet returns -1 and ownActsUpdate keeps Add Tag
    // disabled.
    return DmCore ? DmCore->tagsWithIdsNotInGet(KyString(), true) : KyStringIndexedMap();
}
}  // namespace

// Creating the model here and delegating lets one pointer reach both the base, which takes
// ownership, and model_, which keeps the tag-specific type.
TFmeDbTagFilterBuilder::TFmeDbTagFilterBuilder(TComponent* owner, const KyString& valueFieldName,
                                               const KyString& tagIdFieldName,
                                               const KyString& aliasPrefix, QWidget* parent)
    : TFmeDbTagFilterBuilder(owner, parent,
                             new Model(valueFieldName, tagIdFieldName, aliasPrefix)) {}

TFmeDbTagFilterBuilder::TFmeDbTagFilterBuilder(TComponent* owner, QWidget* parent, Model* model)
    : TFmeDbFilterBuilderBase(owner, parent, model), model_(model) {
    setObjectName("FmeDbTagFilterBuilder");
    // The model calls this to turn a tag id into its shown name; without a core every lookup
    // raises with the id in the message instead of yielding a blank name.
    model_->tagNameGetSet([](uint64_t id) {
        if (!DmCore) throw KyException("Tag with id: %s is not defined", QString::number(id));
        return DmCore->tagFullNameById(int64_t(id));
    });
    if (DmCoreGui) model_->imagesSet(DmCoreGui->imgsSmall_);
    filterTree_->header()->resizeSection(0, 200);
    // The actions must exist before actsUpdate, because ownActsUpdate dereferences all three of
    // them.
    actionsInit();
    actsUpdate();
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onGuiStringsUpdate(); });
}

void TFmeDbTagFilterBuilder::onGuiStringsUpdate() {
    model_->languageChanged();  // the caption "Tag" and the tags' names
}

// ---- actions ----

void TFmeDbTagFilterBuilder::actionsInit() {
    // actionMake also finds each action's image by the name passed first, so these names must
    // match the image names.
    actFilterTagAdd_ = actionMake("actFilterTagAdd_", "Add Tag", "Add Tag lookup");
    actFilterTagValAdd_ =
        actionMake("actFilterTagValAdd_", "Add Value lookup", "Add tag value lookup expression");
    actFilterTagValInsert_ = actionMake("actFilterTagValInsert_", "Insert tag value",
                                        "Insert tag value criteria under specific tag criteria");

    actFilterTagAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(tagIdNodeAddAfterNode(selectedNodeGet())); });
    actFilterTagValAdd_->onExecuteSet(
        [this](KyAction*) { selectedNodeSet(tagValNodeAddAfterNode(selectedNodeGet())); });
    // Inserting puts a value row under the selected tag row; the tag is expanded first so the new
    // child is visible when it is selected.
    actFilterTagValInsert_->onExecuteSet([this](KyAction*) {
        const QModelIndex tag = selectedNodeGet();
        const QModelIndex added = model_->tagValNodeInsert(tag);
        filterTree_->expand(tag);
        selectedNodeSet(added);
    });

    btnTagAdd_ = buttonMake(actFilterTagAdd_);
    btnTagValueAdd_ = buttonMake(actFilterTagValAdd_);
    btnTagValueInsert_ = buttonMake(actFilterTagValInsert_);
    // The shared actions are made after the three own buttons, so Remove, Clear, Apply and Revert
    // follow them on the tool bar.
    commonActionsInit({"Remove tag filter", "Clear tag filter contents",
                       "Apply tag filter changes to backend",
                       "Revert changes made to the tag filter"});
    // Only another name for the base's Remove button; both fields point at the same widget.
    btnNodeRemove_ = btnRemove_;
}

void TFmeDbTagFilterBuilder::ownActsUpdate(bool editing) {
    const QModelIndex selected = selectedNodeGet();
    // Because -1 means no selection, "level <= 0" allows no row or a top-level row, and "level <=
    // 1" also allows a row one level down; with a level-1 row selected only Add Value stays on.
    const int level = model_->levelGet(selected);  // -1: none selected
    // A tag lookup needs a tag to name.
    actFilterTagAdd_->setEnabled(!editing && level <= 0 && !tagsAllGet().isEmpty());
    actFilterTagValAdd_->setEnabled(!editing && level <= 1);
    actFilterTagValInsert_->setEnabled(!editing && level == 0 &&
                                       model_->kindGet(selected) == Model::kindTag);
}

// An empty handler clears the base's handler; otherwise the base's argument-less notice is wrapped
// so the caller's handler gets this pane as sender.
void TFmeDbTagFilterBuilder::onChangeSet(NotifyEvent h) {
    if (!h) return changeHandlerSet({});
    changeHandlerSet([this, h = std::move(h)] { h(this); });
}

// ---- rows ----

int64_t TFmeDbTagFilterBuilder::defaultTagIdGet() const {
    // The map is ordered by full name, so entry 0 is the first name; with tags "Alpha" -> 7 and
    // "Beta" -> 3 the default is 7.
    const KyStringIndexedMap tags = tagsAllGet();
    return tags.isEmpty() ? -1 : tags.valueAt(0).asInt64();
}

QModelIndex TFmeDbTagFilterBuilder::tagIdNodeAddAfterNode(const QModelIndex& node) {
    const int64_t id = defaultTagIdGet();
    // With no tag defined nothing is added and an invalid index is returned; the actions are
    // updated either way.
    const QModelIndex added = id < 0 ? QModelIndex() : model_->tagIdNodeAddAfterNode(node, id);
    actsUpdate();
    return added;
}

QModelIndex TFmeDbTagFilterBuilder::tagValNodeAddAfterNode(const QModelIndex& node) {
    const QModelIndex added = model_->tagValNodeAddAfterNode(node);
    actsUpdate();
    return added;
}

void TFmeDbTagFilterBuilder::lstTagNamesInit(QComboBox* box, const KyString& current) const {
    const KyStringIndexedMap tags = tagsAllGet();
    // The blocker keeps clear, addItem and setCurrentIndex from emitting index changes while the
    // box is filled.
    const QSignalBlocker block(box);
    box->clear();
    for (size_t i = 0; i < tags.count(); ++i)
        box->addItem(KyStringI18n::translate(tags.keyAt(i)).qt(), tags.valueAt(i).asString().qt());
    // findData returns -1 when no item carries the current id text, which leaves nothing selected.
    box->setCurrentIndex(box->findData(current.qt()));
}

// ---- in-place editing ----

QWidget* TFmeDbTagFilterBuilder::filterTree_GetInplaceEditor(QWidget* parent,
                                                             const QModelIndex& index) {
    // Value rows take free text; logical and tag rows choose from a combo box.
    if (model_->kindGet(index) == Model::kindValue) return new QLineEdit(parent);
    return choiceBoxMake(parent);
}

void TFmeDbTagFilterBuilder::filterTree_CustomizeInplaceEditor(QWidget* editor,
                                                               const QModelIndex& index) {
    // qobject_cast gives null when the editor is not a combo box, and the row is then left
    // unfilled; kinds other than these three do nothing.
    auto* box = qobject_cast<QComboBox*>(editor);
    switch (model_->kindGet(index)) {
        case Model::kindLogical:
            if (box) lstLogicalOpsInit(box, model_->opIdxGet(index));
            return;
        case Model::kindTag:
            if (box) lstTagNamesInit(box, index.data(Model::TagIdRole).toString());
            return;
        case Model::kindValue:
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                edit->setPlaceholderText(KyStringI18n::translate("Enter %<pattern>").qt());
                edit->setText(model_->patternGet(index).qt());
            }
            return;
    }
}

void TFmeDbTagFilterBuilder::filterTree_BeforeUpdateNode(QWidget* editor,
                                                         const QModelIndex& index) {
    // Reached from the tree's editor closing: a refused edit is told, the cell stays.
    try {
        auto* box = qobject_cast<QComboBox*>(editor);
        // With no current item, for example when the row's tag id was not in the list, logical and
        // tag rows keep their old value.
        const bool chosen = box && box->currentIndex() >= 0;
        switch (model_->kindGet(index)) {
            case Model::kindLogical:
                if (chosen) model_->opIdxSet(index, box->currentData().toInt());
                break;
            case Model::kindTag:
                // The item's id text goes back to a number: data "42" sets tag id 42.
                if (chosen) model_->tagIdSet(index, box->currentData().toString().toULongLong());
                break;
            case Model::kindValue:
                if (auto* edit = qobject_cast<QLineEdit*>(editor))
                    model_->patternSet(index, edit->text());
                break;
        }
    } catch (...) {
        // A setter that refuses the value raises; the message is shown here so nothing escapes
        // into the tree's editor closing.
        KyUtilities::errorShow(KyException::currentMessageGet());
    }
    // Runs whatever the outcome, since the editor has closed and the pane's actions depend on
    // whether one is open.
    actsUpdate();
}
