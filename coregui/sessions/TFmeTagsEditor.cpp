/*
 * Edits a list of tags held in an in-memory table, where each row's name and full name are looked
 * up in the core's tag table by tag_id and a translated full name is calculated. A list view shows
 * that calculated name with a lock icon, and the text box beside it shows the current row's value.
 * Both follow the table's cursor, and picking in the list moves the cursor. Add, edit and delete
 * go through the tag dialog or a yes/no prompt, and each answer is applied in a close handler that
 * gets what was asked as payload.
 */
#include "coregui/sessions/TFmeTagsEditor.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/common/KyModuleGui.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "coregui/sessions/TDlgTagAddOrEdit.h"
#include "db/TDataSource.h"
#include "db/TFDMemTable.h"
#include "db/TFDTable.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "widgets/KyDataSetModel.h"

namespace {
// Lookup name columns are kTextSize long; the calculated translated name holds kI18nSize.
constexpr int kTextSize = 1024;
constexpr int kI18nSize = 128;
constexpr int kBarHeight = 34;
constexpr int kListWidth = 250;
constexpr int kButtonSize = 30;
// The small list's larger picture, drawn as it is: a smaller one would be unreadable.
constexpr int kIconSize = 24;
}  // namespace

TFmeTagsEditor::TFmeTagsEditor(TComponent* owner) : TFrame(owner) {
    resize(509, 271);
    // The table must exist before the list model binds it below, and the actions before the
    // buttons take them.
    tableCreate();
    actionsCreate();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    layCtlBar_ = new QWidget(this);
    layCtlBar_->setObjectName("layCtlBar_");
    layCtlBar_->setFixedHeight(kBarHeight);
    auto* bar = new QHBoxLayout(layCtlBar_);
    bar->setContentsMargins(2, 2, 2, 2);
    btnTagAdd_ = buttonAdd(actTagAdd_, "btnTagAdd_");
    btnTagEdit_ = buttonAdd(actTagEdit_, "btnTagEdit_");
    btnTagDelete_ = buttonAdd(actTagDelete_, "btnTagDelete_");
    bar->addStretch(1);
    root->addWidget(layCtlBar_);

    auto* body = new QHBoxLayout();
    lv_ = new QListView(this);
    lv_->setObjectName("lv_");
    lv_->setFixedWidth(kListWidth);
    lv_->setAlternatingRowColors(true);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv_->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_->setIconSize(QSize(18, 18));
    lvModel_ = new KyDataSetModel(lv_);
    // The callback supplies each row's lock icon and returns an empty value for any other role.
    lvModel_->onFillingItemSet(
        [this](int row, int, int role) { return lvLink_FillingListItem(row, role); });
    lvModel_->dataSetSet(tblTags_, {"full_name_i18n"});
    lv_->setModel(lvModel_);
    body->addWidget(lv_);
    val_ = new QPlainTextEdit(this);
    val_->setObjectName("val_");
    val_->setEnabled(false);
    body->addWidget(val_, 1);
    root->addLayout(body, 1);

    // The list and the value follow the table's cursor; a click moves it.
    connect(lvModel_, &KyDataSetModel::currentRowChanged, this, &TFmeTagsEditor::lvCurrentFollow);
    connect(lvModel_, &QAbstractItemModel::modelReset, this,
            [this] { lvCurrentFollow(lvModel_->currentRowGet()); });
    connect(lv_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // Acts only on a row other than the cursor's, so the model moving the current
                // index back does not loop; RecNo counts from 1, so list row 2 is record 3.
                if (index.isValid() && index.row() != lvModel_->currentRowGet())
                    tblTags_->SetRecNo(index.row() + 1);
            });
    connect(lv_, &QListView::doubleClicked, this, [this] { lv_DblClick(); });
    dbsrc_ = new TDataSource(tblTags_, this);
    // Runs when the current row or its data changes; an inactive or empty table clears the value
    // box.
    dbsrc_->OnDataChange = [this](TDataSource*) {
        const bool has = tblTags_->Active() && !tblTags_->IsEmpty();
        val_->setPlainText(has ? tblTags_->FieldByName("tag_value")->AsString().qt() : QString());
    };
}

TFmeTagsEditor::~TFmeTagsEditor() {
    // The source and the model go before the table they listen to.
    delete dbsrc_;
    dbsrc_ = nullptr;
    lvModel_->dataSetSet(nullptr);
}

void TFmeTagsEditor::tableCreate() {
    tblTags_ = new TFDMemTable(this);
    tblTags_->nameSet("tblTags_");
    tblTags_->fieldDefAdd("tag_id", ftLargeint);
    tblTags_->fieldDefAdd("locked", ftBoolean);
    TDataSet* coreTags = DmCore ? DmCore->tblTags_ : nullptr;
    // tag_id is the key into the core's tags, matched against their id column.
    tblTags_->lookupFieldAdd("name", ftWideString, kTextSize, "tag_id", coreTags, "id", "name");
    tblTags_->lookupFieldAdd("full_name", ftWideString, kTextSize, "tag_id", coreTags, "id",
                             "full_name");
    tblTags_->fieldDefAdd("tag_value", ftWideMemo);
    tblTags_->calcFieldAdd("full_name_i18n", ftWideString, kI18nSize);
    // The unique index on tag_id is made current, so rows are ordered by tag id.
    tblTags_->indexAdd("tag_id_PK", "tag_id", soPrimary | soUnique);
    tblTags_->SetIndexName("tag_id_PK");
    tblTags_->OnCalcFields = [this](TDataSet* ds) { tblTags_CalcFields(ds); };
    tblTags_->Open();
}

void TFmeTagsEditor::actionsCreate() {
    acts_ = new KyActionList(this);
    acts_->nameSet("acts_");
    acts_->imagesSet(TDmCoreGuiImages::smallGet());
    struct Def {
        KyAction** action;
        const char* name;
        const char* text;
        const char* hint;
        const char* image;
    };
    const Def defs[] = {
        {&actTagAdd_, "actTagAdd_", "Add tag", "Add new tag record", "add"},
        {&actTagEdit_, "actTagEdit_", "Edit tag", "Edit currently selected tag record", "tagsEdit"},
        {&actTagDelete_, "actTagDelete_", "Delete tag", "Delete currently selected tag record",
         "delete"},
    };
    for (const Def& d : defs) {
        auto* a = new KyAction(acts_, d.name);
        KyI18nTreeTranslator::textSet(a, "text", d.text);
        KyI18nTreeTranslator::textSet(a, "hint", d.hint);
        a->imageIndexSet(KyUtilities::imageIndexFindByName(TDmCoreGuiImages::smallGet(), d.image));
        // Actions start disabled; actsTag_Update, shared by all three, enables each as the table
        // allows.
        a->setEnabled(false);
        a->onUpdateSet([this](KyAction* s) { actsTag_Update(s); });
        *d.action = a;
    }
    actTagAdd_->onExecuteSet([this](KyAction* s) { actTagAddOrEdit_Execute(s); });
    actTagEdit_->onExecuteSet([this](KyAction* s) { actTagAddOrEdit_Execute(s); });
    actTagDelete_->onExecuteSet([this](KyAction* s) { actTagDelete_Execute(s); });
}

QToolButton* TFmeTagsEditor::buttonAdd(KyAction* action, const char* name) {
    auto* b = new QToolButton(layCtlBar_);
    b->setObjectName(name);
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setFixedSize(kButtonSize, kButtonSize);
    b->setIconSize(QSize(kIconSize, kIconSize));
    KyControl::styleLookupSet(b, "speedButtonImgOnly");
    layCtlBar_->layout()->addWidget(b);
    return b;
}

void TFmeTagsEditor::i18nInit() {
    // KyFrameI18n ties the frame to i18nScope_ and runs this handler on each change of language.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) {
        // The calculated names follow the new language.
        lvModel_->dataSetSet(tblTags_, {"full_name_i18n"});
        onI18nStringsUpdate(sender);
    });
}

void TFmeTagsEditor::dataSet(const KyString& dtable, TDataSet* tags) {
    dtable_ = dtable;
    // Close and Open empty the table, so a null, closed or empty tags argument leaves no rows.
    tblTags_->Close();
    tblTags_->Open();
    if (!tags || !tags->Active() || tags->IsEmpty()) return;
    // Every row, wherever the caller stands; its cursor goes back there.
    const TBookmark at = tags->GetBookmark();
    tblTags_->CopyDataSet(tags, coRestart | coAppend | coEdit);
    if (tags->BookmarkValid(at)) tags->GotoBookmark(at);
    // The editor starts on its first row, which edit and delete then act on.
    tblTags_->First();
}

bool TFmeTagsEditor::isLockedRecord() const {
    // No row to act on counts as locked, so edit, delete and double-click do nothing.
    if (!tblTags_->Active() || tblTags_->IsEmpty()) return true;
    return tblTags_->FieldByName("locked")->AsBoolean();
}

bool TFmeTagsEditor::haveAvailableTags() const {
    TDataSet* all = DmCore ? DmCore->tblTags_ : nullptr;
    if (!all || !all->Active()) return false;
    // Rows naming no defined tag take no tag away.
    const TField* name = tblTags_->FieldByName("name");
    int listed = 0;
    // With three core tags and rows for two of them plus one naming no defined tag, listed is 2
    // and adding stays enabled.
    for (int r = 0; r < tblTags_->RecordCount(); ++r)
        listed += !tblTags_->ValueAtRow(r, name).isEmpty();
    return listed < all->RecordCount();
}

void TFmeTagsEditor::actsTag_Update(KyAction* sender) {
    if (!tblTags_->Active()) {
        sender->setEnabled(false);
        return;
    }
    // Add depends on tags being left to choose; edit and delete depend on the current row being
    // unlocked.
    sender->setEnabled(sender == actTagAdd_ ? haveAvailableTags() : !isLockedRecord());
}

void TFmeTagsEditor::actTagAddOrEdit_Execute(KyAction* sender) {
    tagAddOrEdit(sender == actTagAdd_);
}

void TFmeTagsEditor::lv_DblClick() {
    if (!isLockedRecord()) tagAddOrEdit(false);
}

void TFmeTagsEditor::tagAddOrEdit(bool add) {
    TDlgTagAddOrEdit* dlg = nullptr;
    if (add) {
        dlg = TDlgTagAddOrEdit::add(this, dtable_, TDmCore::localTagIdsGet(tblTags_, -1));
        // A value left from an earlier use belongs to another tag.
        dlg->valSet({});
    } else {
        if (isLockedRecord()) return;
        const int64_t id = tblTags_->FieldByName("tag_id")->AsLargeInt();
        // The row's own id goes to localTagIdsGet; tidSet then chooses it, or none when it is not
        // offered.
        dlg = TDlgTagAddOrEdit::edit(this, dtable_, TDmCore::localTagIdsGet(tblTags_, id));
        dlg->tidSet(id);
        dlg->valSet(tblTags_->FieldByName("tag_value")->AsString());
    }
    // The payload tells the close handler whether to append or edit, since one dialog serves both.
    dlg->payloadSet(KyVariant(add));
    // The answer is applied in onTagDlgClose, not here.
    TDlgBase::showModal(dlg, this, &TFmeTagsEditor::onTagDlgClose);
}

void TFmeTagsEditor::onTagDlgClose(TDlgBase* dlg, int modalResult, const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    auto* tagDlg = static_cast<TDlgTagAddOrEdit*>(dlg);
    const int64_t tid = tagDlg->tidGet();
    // Nothing was left to choose: no row names no tag.
    if (tid == -1) return;
    try {
        if (payload.asBool()) {
            // A new row starts unlocked; an edited row keeps its lock flag.
            tblTags_->Append();
            tblTags_->FieldByName("locked")->SetAsBoolean(false);
        } else {
            tblTags_->Edit();
        }
        tblTags_->FieldByName("tag_id")->SetAsLargeInt(tid);
        TField* value = tblTags_->FieldByName("tag_value");
        // An empty value is stored as a cleared field, not an empty string.
        if (tagDlg->hasVal())
            value->SetAsString(tagDlg->valGet());
        else
            value->Clear();
        tblTags_->Post();
    } catch (...) {
        tblTags_->Cancel();
        throw;
    }
}

void TFmeTagsEditor::actTagDelete_Execute(KyAction* sender) {
    if (isLockedRecord()) return;
    const KyString name = tblTags_->FieldByName("full_name_i18n")->AsString();
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(
        this, KyStringI18n::translate("Delete selected tag record"),
        KyString::format(KyStringI18n::translate("Do you want to delete tag '%s'?"), name));
    // The row asked about, also should the cursor move meanwhile.
    dlg->payloadSet(KyVariant((long long)tblTags_->FieldByName("tag_id")->AsLargeInt()));
    TDlgBase::showModal(dlg, this, &TFmeTagsEditor::onTagDeleteDataPromptClose);
}

void TFmeTagsEditor::onTagDeleteDataPromptClose(TDlgBase* dlg, int modalResult,
                                                const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    // The row is found again by the id asked about; when it is gone, nothing is deleted.
    if (tblTags_->Locate("tag_id", payload)) tblTags_->Delete();
}

void TFmeTagsEditor::lvCurrentFollow(int row) {
    // A negative row clears the list's current index; setting it only on a difference keeps the
    // currentChanged handler from running needlessly.
    const QModelIndex want = row < 0 ? QModelIndex() : lvModel_->index(row, 0);
    if (lv_->currentIndex() != want) lv_->setCurrentIndex(want);
}

QVariant TFmeTagsEditor::lvLink_FillingListItem(int row, int role) const {
    if (role != Qt::DecorationRole) return {};
    KyImageList* images = TDmCoreGuiImages::smallGet();
    if (!images) return {};
    // Reads the lock flag of the drawn row, not the cursor's row, so every row gets its own icon.
    const bool locked = tblTags_->ValueAtRow(row, tblTags_->FieldByName("locked")).asBool();
    return images->iconGet(
        KyUtilities::imageIndexFindByName(images, locked ? "locked" : "unlocked"));
}

void TFmeTagsEditor::tblTags_CalcFields(TDataSet* ds) {
    // Runs for each calculated row and translates the core's full name in the current language,
    // which is why i18nInit binds the model again.
    ds->FieldByName("full_name_i18n")
        ->SetAsString(KyStringI18n::translate(ds->FieldByName("full_name")->AsString()));
}
