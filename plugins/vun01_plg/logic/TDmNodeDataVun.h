#pragma once
// The module of one VUN-01 recording hub. The hub records by itself; the
// program lists its files, the view chooses some (request 5), and saving
// downloads them one at a time and imports each, all or nothing, into a
// dedicated session of its own, found again by its time stamp and hub on a
// later import. It has no working mode and no live reading: it takes only
// request 5 and answers the listing with response 12. GUI thread only:
// answers and requests come from the core's event pump.
#include "coregui/views/TDmNodeDataGui.h"
#include "kycore/KyString.h"

class KyProgressMonitorTaskIntf;
class TFDMemTable;

class TDmNodeDataVun : public TDmNodeDataGui {
    Q_OBJECT
public:
    static constexpr const char* imagesFolder = ":/vun01_plg";
    static constexpr const char* dtableName = "sessions";
    // The plug-in's translation domain.
    static constexpr const char* i18nDomain = "vun01_plg";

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
    // Named answers: the listing, a download, the free space; numbered ones
    // go to the base. Always true.
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override;
    // Leaving the online state ends a listing, and a download run with a message.
    void onStateSet(unsigned long state) override;
    // Only request 5 [paths, names]; every other id is ignored.
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override;
    // The save dialog on the local tags, with no session: each file makes its own.
    void saveWithPrompt() override;
    // OK: the edited tags are kept and a run starts on the chosen files
    // (offline: nothing starts, and the user is told).
    void onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                   const KyVariant& payload) override;

    // Asks the hub for its file tree; busy until it answers.
    void filesEnumerate();
    bool isBusy() const { return enumerating_ || downloading_; }
    bool isEnumerating() const { return enumerating_; }
    bool isDownloading() const { return downloading_; }
    const KyStringArray& downloadPathsGet() const { return downloadPaths_; }
    const KyStringArray& downloadNamesGet() const { return downloadNames_; }
    int64_t importSessionIdGet() const { return importSessionId_; }
    // The progress task's id and text of a run.
    static constexpr const char* taskId = "tsk_vun_import";
    static KyString taskTextGet(const KyString& name, size_t position, size_t total);

protected:
    // A successful listing: the choice is gone, the tree goes to the views.
    void fileListReceived(const KyVariant& tree);
    // A failed listing: idle again, the tree as it was, the device's text shown.
    void fileListFailed(const KyVariant& reason);

    // A run over copies of the lists, each file requested after the one before was imported.
    void downloadRunStart();
    void fileRequest();
    // Takes only the answer for the path the run waits for.
    void downloadAnswerHandle(const KyVariant& request, const KyVariant& response);
    // Idle again, the progress task gone.
    void downloadRunEnd();
    // One file in one transaction: its session (created or updated, with the
    // run's tags and "hub_id"), the tags of its rows and every entry. Throws
    // the reason a file is refused; nothing of it stays then.
    void fileImport(const KyVariant& contents, const KyString& name);
    void headerImport(const KyIntfPtr<KyReflectedClassIntf>& header, const KyString& name);
    void applianceTagsImport(const KyIntfPtr<KyReflectedClassIntf>& header);
    void blockImport(const KyIntfPtr<KyReflectedClassIntf>& block, uint32_t number);
    void entryImport(const KyVariant& entry);

    KyStringArray downloadPaths_;  // device paths of the chosen files, in tree order
    KyStringArray downloadNames_;  // their listed names (the sessions' time stamps)
    uint32_t downloadIndex_ = 0;   // the run's file being downloaded
    bool downloading_ = false;
    bool enumerating_ = false;
    int64_t importSessionId_ = -1;  // the session of the last file imported whole
    KyString hubId_;                // the hub id of the last header read

private:
    // What a run works on, taken when it starts.
    struct Run {
        KyStringArray paths;
        KyStringArray names;
        KyString requested;  // the path whose answer the run waits for
        size_t imported = 0;
        KyIntfPtr<KyProgressMonitorTaskIntf> task;
    };
    Run run_;
    int64_t fileSessionId_ = -1;             // the session of the file being imported
    TFDMemTable* tblRunTags_ = nullptr;      // the confirmed tags: onto every session of the run
    TFDMemTable* tblSessionTags_ = nullptr;  // the run's tags with the file's "hub_id"
};
