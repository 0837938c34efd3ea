#pragma once
// The module of one VUN-01 recording hub. The hub records by itself; the
// program lists its files, the view chooses some (toDmNodeDataDownloadListSet), and saving
// downloads them one at a time and imports each into a dedicated session of
// its own. How the hub's answers are read and imported is its headless logic
// (KyVunLogic), which this module holds: the module brings the save prompt,
// the pictures and the messages. It has no working mode and no live reading:
// it takes only toDmNodeDataDownloadListSet and answers the listing with
// fromDmNodeDataFileList. GUI
// thread only: answers and requests come from the core's event pump.
#include <memory>

#include "coregui/views/TDmNodeDataGui.h"
#include "kycore/KyString.h"
#include "plugins/vun01_plg/logic/KyVunLogic.h"

class TDmNodeDataVun : public TDmNodeDataGui {
    Q_OBJECT
public:
    static constexpr const char* dtableName = "sessions";
    // The plug-in's translation domain.
    static constexpr const char* i18nDomain = KyVunLogic::i18nDomain;
    // The progress task's id and text of a run.
    static constexpr const char* taskId = KyVunLogic::taskId;
    static KyString taskTextGet(const KyString& name, size_t position, size_t total) {
        return KyVunLogic::taskTextGet(name, position, total);
    }

    TDmNodeDataVun(TComponent* owner, const KyString& nodeId, unsigned long devType,
                   unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);
    ~TDmNodeDataVun() override;
    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);

    KyString dtableNameGet() const override { return dtableName; }
    // Online, files chosen, and neither listing nor downloading.
    bool canSave() const override;
    // The data browser on the session of the last imported file (-1 before any).
    void dataView() override;
    // Named answers go to the logic: the listing, a download, the free space;
    // numbered ones go to the base. Always true.
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override;
    // Leaving the online state ends a listing, and a download run with a message.
    void onStateSet(unsigned long state) override;
    // Only toDmNodeDataDownloadListSet [paths, names]; every other id is ignored.
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override;
    // The save dialog on the local tags, with no session: each file makes its own.
    void saveWithPrompt() override;
    // OK: the edited tags are kept and a run starts on the chosen files
    // (offline: nothing starts, and the user is told).
    void onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                   const KyVariant& payload) override;

    // Asks the hub for its file tree; busy until it answers.
    void filesEnumerate();
    bool isBusy() const { return logic_->isBusy(); }
    bool isEnumerating() const { return logic_->isEnumerating(); }
    bool isDownloading() const { return logic_->isDownloading(); }
    const KyStringArray& downloadPathsGet() const { return logic_->downloadPathsGet(); }
    const KyStringArray& downloadNamesGet() const { return logic_->downloadNamesGet(); }
    int64_t importSessionIdGet() const { return logic_->importSessionIdGet(); }

protected:
    void fileListReceived(const KyVariant& tree);
    void downloadAnswerHandle(const KyVariant& request, const KyVariant& response);
    void fileImport(const KyVariant& contents, const KyString& name);
    void headerImport(const KyIntfPtr<KyReflectedClassIntf>& header, const KyString& name);
    void applianceTagsImport(const KyIntfPtr<KyReflectedClassIntf>& header);
    void entryImport(const KyVariant& entry);

private:
    class LogicHost;
    std::unique_ptr<LogicHost> host_;
    std::unique_ptr<KyVunLogic> logic_;
};
