#pragma once
// The sessions browser: the recorded sessions as a tree, each with its tags
// and the data tables that hold records of it, and the commands to create,
// edit and delete sessions and to open the data browser on a session and data
// table. The model TDmPersistentDataSessions, which the frame owns, runs the
// queries and holds the selection; the frame follows its selection event and
// every session change ("workspace" 1000 to 1002) made anywhere.
//
// GUI thread only: events arrive through the core's pump.
#include <memory>

#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyI18nManagerScope;
class KyPopupMenu;
class KyTreeView;
class QGroupBox;
class QLabel;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class TDlgBase;
class TDmPersistentDataSessions;

class TFmePersistentSessionsView : public TFrame {
    Q_OBJECT
public:
    // What a row of the tree stands for.
    enum NodeKind {
        kindSession = 0,
        kindTags = 1,
        kindTag = 2,
        kindDtables = 3,
        kindDtable = 4,
        kindAppliances = 5,
        kindAppliance = 6,
    };
    // Item data of the first cell of every row: its kind and its string data
    // (a session's id, a tag's id, a data table's name).
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int DataRole = Qt::UserRole + 2;
    // The tags of the menu items.
    enum MenuTag { tagViewCommands = 3, tagEditCommands = 5 };

    explicit TFmePersistentSessionsView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmePersistentSessionsView() override;

    // The model's refresh, the picked data table forgotten, the tree filled again.
    void refresh();
    void treeFill();
    void onSessionRecordSelected(int64_t id);
    // The root-level ancestor of the node (or the node itself).
    QStandardItem* sessionNodeFromNodeGet(QStandardItem* node) const;
    // The session node of that id; null for -1 or when none has it.
    QStandardItem* sessionNodeFromSessionIdGet(int64_t id) const;
    void sessionEdit();
    void onSessionEditPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void dataViewOpen();
    void sessionFilterInit() {}
    void settingsSave() const {}
    void settingsLoad() {}
    void onGuiStringsUpdate();

    // ---- handlers
    void sessionsTree_AfterSelectNode(const QModelIndex& index);
    void sessionsTree_NodeDblClick(const QModelIndex& index);
    // The icon of a row of that kind, by image name; a session row's depends on
    // whether it is dedicated and whether it is the recent session.
    static QIcon sessionsTree_GetNodeIcon(int kind, bool dedicated, bool recent);

    int64_t sessionIdGet() const { return sessionId_; }
    KyString dtableNameGet() const { return dtableName_; }
    TDmPersistentDataSessions* sessionsGet() const { return sessions_; }
    QStandardItemModel* treeModelGet() const { return treeModel_; }

    // Components.
    KyPopupMenu* mnu_ = nullptr;
    QWidget* layContents_ = nullptr;
    QGroupBox* gbxSessions_ = nullptr;
    QLabel* txtNoData_ = nullptr;
    KyTreeView* sessionsTree_ = nullptr;
    KyActionList* acts_ = nullptr;
    KyAction* actView_ = nullptr;
    KyAction* actViewData_ = nullptr;
    KyAction* actRefresh_ = nullptr;
    KyAction* actEdit_ = nullptr;
    KyAction* actViewFilter_ = nullptr;
    KyAction* actViewFilterToggle_ = nullptr;
    KyAction* actSessionNew_ = nullptr;
    KyAction* actSessionEdit_ = nullptr;
    KyAction* actSessionDelete_ = nullptr;

private:
    class Subscriber;
    void componentsCreate();
    void actionsCreate();
    void menuCreate();
    void treeCreate();
    void explicitStringsTranslate();
    // One session row of the model's list with its tags and data tables.
    void sessionNodeAdd(int64_t recentId);
    void afterSelectConnect(bool on);
    // The tree shows the model's selection again, without selecting anew.
    void treeSelectionShow();

    std::unique_ptr<Subscriber> subscriber_;
    TDmPersistentDataSessions* sessions_ = nullptr;
    KyI18nManagerScope* i18nScope_ = nullptr;
    int64_t sessionId_ = -1;
    KyString dtableName_;
    QStandardItemModel* treeModel_ = nullptr;
    QMetaObject::Connection afterSelect_;
};
