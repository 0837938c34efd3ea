/*
 * The sessions browser page: a two-column tree with one node per persistent session, each with a
 * "Session tags" branch and a "Data tables" branch, plus a menu of view and edit commands. Queries
 * and the current session live in TDmPersistentDataSessions (sessions_); treeFill walks
 * qrySessions_ and, for each row, moves the model to that session so its tag query and data-table
 * list can be read into child nodes. Filling switches the subscriber and the selection hook off,
 * then restores the remembered session and shows it. Selecting a node sets the model's session and
 * dtableName_. Double-clicking a table or running View data posts a data-view event for them.
 */
#include "coregui/browser/TFmePersistentSessionsView.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/data/TDmPersistentDataSessions.h"
#include "core/events/TrovikEvents.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/KyDsControlsLocker.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using TrovikEvents::PersistentDataBrowser;
using TrovikEvents::PersistentSessionBrowser;
using TrovikEvents::Workspace;

namespace {

KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}

// Null when DmCoreGui is absent; the icon lookup then returns an empty icon and the action list
// gets no images.
KyImageList* smallImages() {
    return DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr;
}

// A cell of the tree: read only, its text as given.
QStandardItem* cellMake(const KyString& text) {
    auto* item = new QStandardItem(text.qt());
    item->setEditable(false);
    return item;
}

// The first cell of a row of that kind, with its string data.
QStandardItem* nodeMake(int kind, const KyString& text, const QString& data = {}) {
    // KindRole drives kindOf, the icon and the double-click check; DataRole holds a session's id
    // as decimal text, a tag's id, or a data table's name, and stays empty for the two branch
    // nodes.
    QStandardItem* item = cellMake(text);
    item->setData(kind, TFmePersistentSessionsView::KindRole);
    item->setData(data, TFmePersistentSessionsView::DataRole);
    item->setIcon(TFmePersistentSessionsView::sessionsTree_GetNodeIcon(kind, false, false));
    return item;
}

// A null item gives -1, which no node kind uses, since the icon lookup accepts only 0 to
// kindAppliance.
int kindOf(const QStandardItem* item) {
    return item ? item->data(TFmePersistentSessionsView::KindRole).toInt() : -1;
}

}  // namespace

// Hands the frame its events on the GUI thread (the core's pump).
class TFmePersistentSessionsView::Subscriber : public KyEventSubscriber {
public:
    explicit Subscriber(TFmePersistentSessionsView* view)
        : KyEventSubscriber(
              KyString(PersistentSessionBrowser::category) + "," + Workspace::category, 1000),
          view_(view) {}
    // Within the session browser category only the session-selected event acts; any other category
    // reaching here is the workspace one, where only session created, updated or deleted refill
    // the tree.
    void notify(KyEventIntf& evt) override {
        const uint32_t id = evt.idGet();
        if (evt.categoryGet() == PersistentSessionBrowser::category) {
            if (id == PersistentSessionBrowser::persistentSessionBrowserSessionSelected)
                view_->onSessionRecordSelected(
                    PersistentSessionBrowser::sessionIdOf(evt.payloadGet()));
            return;
        }
        if (id == Workspace::workspaceSessionCreated || id == Workspace::workspaceSessionUpdated ||
            id == Workspace::workspaceSessionDeleted)
            KyUtilities::guarded([this] { view_->refresh(); });
    }

private:
    TFmePersistentSessionsView* view_;
};

TFmePersistentSessionsView::TFmePersistentSessionsView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    setObjectName("fmePersistentSessionsView");
    resize(770, 390);
    subscriber_ = std::make_unique<Subscriber>(this);
    sessions_ = new TDmPersistentDataSessions(this);
    sessions_->nameSet("sessions");
    componentsCreate();
    // Bound only after componentsCreate, because the translation below writes into the actions,
    // menus, group box and tree model it creates.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onGuiStringsUpdate(); });
    explicitStringsTranslate();
}

TFmePersistentSessionsView::~TFmePersistentSessionsView() {
    // No event may reach a frame on its way out.
    subscriber_.reset();
    // The selection hook goes too, so selection changes during teardown no longer reach
    // sessionsTree_AfterSelectNode.
    QObject::disconnect(afterSelect_);
}

// ---- construction --------------------------------------------------------------------

void TFmePersistentSessionsView::componentsCreate() {
    // Actions come before the menu that holds them; the tree's context menu shows mnu_.
    actionsCreate();
    menuCreate();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    layContents_ = new QWidget(this);
    layContents_->setObjectName("layContents_");
    root->addWidget(layContents_);
    auto* contents = new QVBoxLayout(layContents_);
    contents->setContentsMargins(0, 0, 0, 0);
    gbxSessions_ = new QGroupBox(layContents_);
    gbxSessions_->setObjectName("gbxSessions_");
    contents->addWidget(gbxSessions_);
    auto* box = new QVBoxLayout(gbxSessions_);
    box->setContentsMargins(4, 20, 4, 4);
    txtNoData_ = new QLabel(gbxSessions_);
    txtNoData_->setObjectName("txtNoData_");
    txtNoData_->setProperty("styleLookup", "nodataPersistent_txt");
    txtNoData_->setAlignment(Qt::AlignCenter);
    txtNoData_->hide();
    box->addWidget(txtNoData_);
    treeCreate();
    box->addWidget(sessionsTree_, 1);
}

void TFmePersistentSessionsView::treeCreate() {
    sessionsTree_ = new KyTreeView(gbxSessions_);
    sessionsTree_->setObjectName("sessionsTree_");
    sessionsTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sessionsTree_->setIndentation(20);
    sessionsTree_->rowHeightMinSet(25);
    sessionsTree_->setIconSize(QSize(16, 16));
    // Column 0 holds the node texts, column 1 the values; the header labels are set in
    // explicitStringsTranslate.
    treeModel_ = new QStandardItemModel(0, 2, this);
    sessionsTree_->setModel(treeModel_);
    sessionsTree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    // "Value" takes what the window leaves: its texts wrap in no narrower cell.
    sessionsTree_->header()->setStretchLastSection(true);
    sessionsTree_->setColumnWidth(0, 380);
    sessionsTree_->setColumnWidth(1, 100);
    sessionsTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sessionsTree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The click position comes in viewport coordinates and is mapped to the screen for the
        // pop-up.
        mnu_->popup(sessionsTree_->viewport()->mapToGlobal(pos));
    });
    connect(sessionsTree_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { sessionsTree_NodeDblClick(index); });
    // Must follow setModel: QTreeView replaces its selection model when the model is set, so an
    // earlier connection would watch the old one.
    afterSelectConnect(true);
}

void TFmePersistentSessionsView::afterSelectConnect(bool on) {
    // Always dropping the old connection first means repeated calls never connect twice; treeFill
    // calls with false to keep its own selection changes from the model.
    QObject::disconnect(afterSelect_);
    if (!on) return;
    // On a selection, not on the current row alone: a view that gains focus
    // makes its first row current without anyone choosing it.
    afterSelect_ = connect(sessionsTree_->selectionModel(), &QItemSelectionModel::selectionChanged,
                           this, [this](const QItemSelection& selected) {
                               // A change that only deselects brings an empty set and is ignored.
                               // With whole-row selection the first index may be in either column;
                               // the handler maps it to column 0.
                               if (!selected.isEmpty())
                                   sessionsTree_AfterSelectNode(selected.indexes().first());
                           });
}

void TFmePersistentSessionsView::actionsCreate() {
    acts_ = new KyActionList(this);
    acts_->nameSet("acts_");
    acts_->imagesSet(smallImages());
    auto make = [this](const char* name, const char* category, const char* image) {
        return KyUtilities::actionMake(acts_, name, category, image);
    };
    actView_ = make("actView_", "View", nullptr);
    actViewData_ = make("actViewData_", "View", "dataBrowser");
    actViewData_->onExecuteSet([this](KyAction*) { dataViewOpen(); });
    // View data needs a selected session and a chosen data table node, which is when dtableName_
    // is non-empty.
    actViewData_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(sessions_->sessionIsSelected() && !dtableName_.isEmpty());
    });
    actRefresh_ = make("actRefresh_", "View", "refresh");
    actRefresh_->onExecuteSet([this](KyAction*) { refresh(); });
    actEdit_ = make("actEdit_", "Edit", nullptr);
    // The filter pane of the sessions is not offered: the two commands stay hidden.
    actViewFilter_ = make("actViewFilter_", "View", nullptr);
    actViewFilter_->setVisible(false);
    actViewFilterToggle_ = make("actViewFilterToggle_", "View", nullptr);
    actViewFilterToggle_->setVisible(false);
    actSessionNew_ = make("actSessionNew_", "Edit", "newsession");
    actSessionNew_->onExecuteSet([](KyAction*) { DmCoreGui->sessionCreate(); });
    actSessionEdit_ = make("actSessionEdit_", "Edit", "edit");
    actSessionEdit_->onExecuteSet([this](KyAction*) { sessionEdit(); });
    actSessionDelete_ = make("actSessionDelete_", "Edit", "delete");
    actSessionDelete_->onExecuteSet(
        [this](KyAction*) { DmCoreGui->sessionDelete(sessions_->sessionIdGet()); });
    // Edit and delete act on the model's current session, so both are disabled while none is
    // selected.
    for (KyAction* a : {actSessionEdit_, actSessionDelete_})
        a->onUpdateSet([this](KyAction* x) { x->setEnabled(sessions_->sessionIsSelected()); });
}

void TFmePersistentSessionsView::menuCreate() {
    mnu_ = new KyPopupMenu(this, this);
    mnu_->setObjectName("mnu_");
    // The object names "mnuView_" and "mnuEdit_" are what explicitStringsTranslate finds the
    // submenus by; they must stay in step.
    QMenu* view = mnu_->submenuAdd(nullptr, "View", "mnuView_", "actView_");
    mnu_->lockedItemAdd(view, actRefresh_, "mnuRefresh_", tagViewCommands);
    mnu_->lockedItemAdd(view, actViewData_, "mnuViewData_", tagViewCommands);
    QMenu* edit = mnu_->submenuAdd(nullptr, "Edit", "mnuEdit_", "actEdit_");
    mnu_->lockedItemAdd(edit, actSessionNew_, "mnuSessionNew_", tagEditCommands);
    mnu_->lockedItemAdd(edit, actSessionEdit_, "mnuSessionEdit_", tagEditCommands);
    mnu_->lockedItemAdd(edit, actSessionDelete_, "mnuSessionDelete_", tagEditCommands);
}

// ---- texts -----------------------------------------------------------------------------

void TFmePersistentSessionsView::explicitStringsTranslate() {
    KyUtilities::actionTextsTranslate({
        {actView_, "View", "View commands"},
        {actViewData_, "View data", "View data for selected session and data table"},
        {actRefresh_, "Refresh", "Refresh sessions browser"},
        {actEdit_, "Edit", "Session editing commands"},
        {actViewFilter_, "Show filter", "Show sessions filtering panel"},
        {actViewFilterToggle_, "", "Enable or disable session filters"},
        {actSessionNew_, "Create session", "Create new data session"},
        {actSessionEdit_, "Edit session", "Edit currently selected session"},
        {actSessionDelete_, "Delete session", "Delete currently selected session"},
    });
    // The submenu titles follow the actions' translated captions.
    mnu_->findChild<QMenu*>("mnuView_")->setTitle(actView_->text());
    mnu_->findChild<QMenu*>("mnuEdit_")->setTitle(actEdit_->text());
    gbxSessions_->setTitle(tr_("Sessions view:").qt());
    treeModel_->setHorizontalHeaderLabels({tr_("Session").qt(), tr_("Value").qt()});
}

void TFmePersistentSessionsView::onGuiStringsUpdate() {
    // The tree is refilled because node texts such as "Session tags", "Data tables", tag names and
    // the session remarks are translated when the nodes are built.
    explicitStringsTranslate();
    KyUtilities::guarded([this] { treeFill(); });
}

// ---- filling ---------------------------------------------------------------------------

void TFmePersistentSessionsView::refresh() {
    // The chosen table is forgotten, so after refilling only the session node is selected again.
    sessions_->refresh();
    dtableName_ = KyString();
    treeFill();
}

// The names are indexed by kind, so their order must match the kind values. For a session node
// dedicated wins over recent: dedicated=true, recent=true gives "sessionNodeDedicated". A kind out
// of range or no image list gives a null icon.
QIcon TFmePersistentSessionsView::sessionsTree_GetNodeIcon(int kind, bool dedicated, bool recent) {
    static const char* const names[] = {"sessionNode",     "sessionTags",   "sessionTag",
                                        "sessionDtables",  "sessionDtable", "sessionAppliances",
                                        "sessionAppliance"};
    KyImageList* images = smallImages();
    if (!images || kind < 0 || kind > kindAppliance) return {};
    const char* name = names[kind];
    if (kind == kindSession && dedicated)
        name = "sessionNodeDedicated";
    else if (kind == kindSession && recent)
        name = "sessionNodeActive";
    return images->iconGet(images->indexOf(name));
}

void TFmePersistentSessionsView::sessionNodeAdd(int64_t recentId) {
    // Reads the current row of qrySessions_; the caller positions the query. recentId -1 marks no
    // session as active.
    TFDQuery* q = sessions_->qrySessions_;
    const int64_t id = q->FieldByName("id")->AsLargeInt();
    const bool dedicated = q->FieldByName("dedicated")->AsBoolean();
    const bool recent = recentId != -1 && id == recentId;
    QStandardItem* node =
        nodeMake(kindSession, q->FieldByName("sessionString")->AsString(), QString::number(id));
    node->setIcon(sessionsTree_GetNodeIcon(kindSession, dedicated, recent));
    // The value column shows one remark at most, dedicated taking precedence over active.
    const KyString extra = dedicated ? tr_("Dedicated session")
                           : recent  ? tr_("Active session")
                                     : KyString();
    // Selected without forcing: the model reloads the session's tags and data tables.
    sessions_->sessionIdSet(id, false);

    QStandardItem* tags = nodeMake(kindTags, tr_("Session tags"));
    tags->setData(true, KyTreeView::ExtendedRole);
    TFDQuery* t = sessions_->qryTags2Session_;
    KyDsControlsLocker tagsHeld(t);
    // Each tag row carries the translated full name, the tag id in decimal as its data, and the
    // tag's value in column 1.
    for (t->First(); !t->Eof(); t->Next())
        tags->appendRow(
            {nodeMake(
                 kindTag, KyStringI18n::translate(t->FieldByName("full_name")->AsString()),
                 KyString::format("%lli", (long long)t->FieldByName("tag_id")->AsLargeInt()).qt()),
             cellMake(t->FieldByName("tag_value")->AsString())});

    QStandardItem* dtables = nodeMake(kindDtables, tr_("Data tables"));
    dtables->setData(true, KyTreeView::ExtendedRole);
    TFDMemTable* d = sessions_->tblDtables_;
    KyDsControlsLocker dtablesHeld(d);
    for (d->First(); !d->Eof(); d->Next())
        dtables->appendRow({nodeMake(kindDtable, sessions_->tblDtables_descriptionI18n->AsString(),
                                     sessions_->tblDtables_name->AsString().qt()),
                            cellMake({})});

    // Tags stay child 0 and tables child 1: treeSelectionShow looks for tables in child(1).
    node->appendRow({tags, cellMake({})});
    node->appendRow({dtables, cellMake({})});
    treeModel_->appendRow({node, cellMake(extra)});
}

void TFmePersistentSessionsView::treeFill() {
    // sessionNodeAdd moves the model's session to each row in turn, so the session chosen before
    // filling is kept here and set back afterwards.
    const int64_t remembered = sessions_->sessionIdGet();
    // Events are held off so a workspace event cannot refill the tree while it is being built.
    subscriber_->activeSet(false);
    afterSelectConnect(false);
    // Restored also when a step fails; the failure then goes on.
    auto restore = [this, remembered] {
        subscriber_->activeSet(true);
        try {
            sessions_->sessionIdSet(remembered, false);
            // Shown while the hook is still off, so this reselection does not write back into the
            // model or dtableName_.
            treeSelectionShow();
        } catch (...) {
            afterSelectConnect(true);
            throw;
        }
        afterSelectConnect(true);
    };
    sessionsTree_->setUpdatesEnabled(false);
    try {
        treeModel_->removeRows(0, treeModel_->rowCount());
        TFDQuery* q = sessions_->qrySessions_;
        // An inactive or empty query leaves the tree empty.
        if (q->Active() && !q->IsEmpty()) {
            // The core's recent session is the one marked as active.
            const int64_t recentId = DmCore->recentSessionIdGet(false);
            for (q->First(); !q->Eof(); q->Next()) sessionNodeAdd(recentId);
        }
    } catch (...) {
        sessionsTree_->setUpdatesEnabled(true);
        restore();
        throw;
    }
    sessionsTree_->setUpdatesEnabled(true);
    restore();
}

void TFmePersistentSessionsView::treeSelectionShow() {
    // With a table chosen, the matching table node under child(1) is selected instead of its
    // session node; if names repeat, the last match wins. No node, for a session id of -1 or one
    // no longer listed, clears the selection.
    QStandardItem* node = sessionNodeFromSessionIdGet(sessions_->sessionIdGet());
    if (node && !dtableName_.isEmpty()) {
        QStandardItem* dtables = node->child(1);
        for (int r = 0; dtables && r < dtables->rowCount(); ++r)
            if (dtables->child(r)->data(DataRole).toString() == dtableName_.qt())
                node = dtables->child(r);
    }
    QItemSelectionModel* sel = sessionsTree_->selectionModel();
    if (!node) {
        sel->clear();
        return;
    }
    sel->setCurrentIndex(node->index(),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sessionsTree_->scrollTo(node->index());
}

// ---- selection -------------------------------------------------------------------------

QStandardItem* TFmePersistentSessionsView::sessionNodeFromNodeGet(QStandardItem* node) const {
    while (node && node->parent()) node = node->parent();
    // The top-level ancestor of any node is its session node.
    return node;
}

QStandardItem* TFmePersistentSessionsView::sessionNodeFromSessionIdGet(int64_t id) const {
    // -1 means no session; only top-level rows are searched, by the id text stored as their data.
    if (id == -1) return nullptr;
    const QString text = QString::number(id);
    for (int r = 0; r < treeModel_->rowCount(); ++r) {
        QStandardItem* node = treeModel_->item(r, 0);
        if (node->data(DataRole).toString() == text) return node;
    }
    return nullptr;
}

void TFmePersistentSessionsView::onSessionRecordSelected(int64_t id) {
    sessionId_ = id;
    // The hook ignores the empty selection this leaves, so the model keeps its session.
    if (id == -1) sessionsTree_->selectionModel()->clearSelection();
}

void TFmePersistentSessionsView::sessionsTree_AfterSelectNode(const QModelIndex& index) {
    // Clicks in the value column are mapped to the column-0 item that holds kind and data.
    QStandardItem* item = treeModel_->itemFromIndex(index.siblingAtColumn(0));
    if (!item) return;
    // Any node other than a data table clears dtableName_, which disables View data.
    dtableName_ =
        kindOf(item) == kindDtable ? KyString(item->data(DataRole).toString()) : KyString();
    // The session id is read from the root node's data text, whichever depth was clicked.
    const int64_t id = sessionNodeFromNodeGet(item)->data(DataRole).toString().toLongLong();
    KyUtilities::guarded([this, id] { sessions_->sessionIdSet(id, false); });
}

void TFmePersistentSessionsView::sessionsTree_NodeDblClick(const QModelIndex& index) {
    QStandardItem* item = treeModel_->itemFromIndex(index.siblingAtColumn(0));
    // Only data table nodes open the data view; kindOf gives -1 for a missing item.
    if (kindOf(item) != kindDtable) return;
    // The click before selected the node: its session and table are the model's now.
    KyUtilities::guarded([this] { dataViewOpen(); });
}

// ---- commands --------------------------------------------------------------------------

void TFmePersistentSessionsView::sessionEdit() {
    const int64_t id = sessions_->sessionIdGet();
    TFDQuery* q = sessions_->qrySessions_;
    // Locate also moves the query to that session, so the field reads below come from its row.
    if (id == -1 || !q->Active() || !q->Locate("id", KyVariant((long long)id)))
        throw KyException("Could not find session with id=%s", KyString::number((long long)id));
    TDlgSessionEdit* dlg = TDlgSessionEdit::edit(this);
    dlg->nameSet(q->FieldByName("name")->AsString());
    dlg->descrSet(q->FieldByName("description")->AsString());
    dlg->tsSet(q->FieldByName("ts")->AsDateTime());
    dlg->tagsSet(sessions_->qryTags2Session_);
    // The id and dedicated flag ride with the dialog and come back as payload items 0 and 1 in
    // onSessionEditPromptClose.
    dlg->payloadSet(KyVariant::collection(
        {KyVariant((long long)id), q->FieldByName("dedicated")->AsBoolean()}));
    TDlgBase::showModal(dlg, this, &TFmePersistentSessionsView::onSessionEditPromptClose);
}

void TFmePersistentSessionsView::onSessionEditPromptClose(TDlgBase* dlg, int modalResult,
                                                          const KyVariant& payload) {
    // A cancelled or otherwise non-positive close changes nothing.
    if (!TDlgBase::isPositive(modalResult)) return;
    auto* d = static_cast<TDlgSessionEdit*>(dlg);
    // The core announces the change ("workspace" 1001), which fills the tree again.
    DmCore->sessionUpdate(payload.item(0).asInt64(), d->nameGet(), d->descrGet(), d->tagsGet(),
                          payload.item(1).asBool());
}

void TFmePersistentSessionsView::dataViewOpen() {
    // The appliance id is left empty; only the session and the chosen table are passed on.
    KyEventDispatcher::eventPost(
        PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserDataView,
        PersistentDataBrowser::dataViewPayload(sessions_->sessionIdGet(), {}, dtableName_));
}
