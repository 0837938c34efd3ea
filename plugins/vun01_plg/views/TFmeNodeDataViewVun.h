#pragma once
// The VUN-01's workspace tile: the battery, the hub's files as a checkable
// tree (shown also while the node is offline, then read-only), "Save"
// (download and import the checked files) and "Refresh files". Every change
// of the selection goes to the module as toDmNodeDataDownloadListSet. GUI
// thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class TDmNodeDataVun;
class TFmeVunFileSystemStructView;

class TFmeNodeDataViewVun : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    // Where the tile's actions go in the action list: after the base's first two.
    static constexpr size_t actionsPos = 2;

    explicit TFmeNodeDataViewVun(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // Read-only while offline; back from offline, the module learns the
    // files still checked.
    void onNodeDataStateChange(unsigned long state) override;
    // fromDmNodeDataFileList: the new file tree.
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;
    // The tree's texts follow the locale too.
    void onI18nStringsUpdate(QObject* sender) override;

    // toDmNodeDataDownloadListSet with the current selection.
    void selectionChanged();
    // The module when it is a VUN-01's.
    TDmNodeDataVun* vunGet() const;

    TFmeVunFileSystemStructView* fsView_ = nullptr;
    KyAction* actDataFsRefresh_ = nullptr;

private:
    void actionsCreate();
};
