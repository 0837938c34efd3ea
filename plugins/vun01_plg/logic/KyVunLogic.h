#pragma once
// How the VUN-01's answers are read, without any window: the listing of its
// files, the files chosen for download, a download run that requests them
// one at a time, and the import of each downloaded file, all or nothing,
// into a dedicated session of its own, found again by its time stamp and hub
// on a later import. It works on its module's node id, local tags and save
// table and posts the module's responses; what only a window can do, tell
// the user, goes to its Host.
//
// Used on one thread at a time: the GUI thread in the program, where answers
// come from the core's event pump.
#include <memory>

#include "kycore/KyReflectedClassIntf.h"
#include "kycore/KyString.h"

class KyProgressMonitorTaskIntf;
class TDmNodeData;
class TFDMemTable;

class KyVunLogic {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // A failure the user has to learn of, translated already.
        virtual void errorShow(const KyString& text) = 0;
    };
    // The plug-in's translation domain.
    static constexpr const char* i18nDomain = "vun01_plg";
    // The text in the current language: the plug-in's own translation first,
    // then the program's.
    static KyString textI18n(const KyString& text);
    // The progress task's id and text of a run.
    static constexpr const char* taskId = "tsk_vun_import";
    static KyString taskTextGet(const KyString& name, size_t position, size_t total);

    // The module's local tags must have their structure already.
    KyVunLogic(TDmNodeData& module, Host& host);
    ~KyVunLogic();
    KyVunLogic(const KyVunLogic&) = delete;
    KyVunLogic& operator=(const KyVunLogic&) = delete;

    bool isBusy() const { return enumerating_ || downloading_; }
    bool isEnumerating() const { return enumerating_; }
    bool isDownloading() const { return downloading_; }
    const KyStringArray& downloadPathsGet() const { return downloadPaths_; }
    const KyStringArray& downloadNamesGet() const { return downloadNames_; }
    uint32_t downloadIndexGet() const { return downloadIndex_; }
    int64_t importSessionIdGet() const { return importSessionId_; }
    const KyString& hubIdGet() const { return hubId_; }

    // Asks the hub for its file tree; busy until it answers.
    void filesEnumerate();
    // The view's choice [paths, names], read in pairs.
    void downloadListSet(const KyStringArray& paths, const KyStringArray& names);
    // One answer [ok, value] to the named request [name, parameters]: the
    // listing, a download, the free space; other names are ignored.
    void responseInterpret(const KyVariant& request, const KyVariant& response);
    // The node left the online state: a listing ends, and so does a run,
    // whose message (translated, empty without a run) is returned.
    KyString onlineLeave();

    // A successful listing: the choice is gone, the tree goes to the views
    // (fromDmNodeDataFileList).
    void fileListReceived(const KyVariant& tree);
    // A failed listing: idle again, the tree as it was, the device's text shown.
    void fileListFailed(const KyVariant& reason);
    // A run over copies of the lists and of the confirmed local tags, each
    // file requested after the one before was imported.
    void downloadRunStart();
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

private:
    void fileRequest();

    // What a run works on, taken when it starts.
    struct Run {
        KyStringArray paths;
        KyStringArray names;
        KyString requested;  // the path whose answer the run waits for
        size_t imported = 0;
        KyIntfPtr<KyProgressMonitorTaskIntf> task;
    };

    TDmNodeData& module_;
    Host& host_;
    KyStringArray downloadPaths_;  // device paths of the chosen files, in tree order
    KyStringArray downloadNames_;  // their listed names (the sessions' time stamps)
    uint32_t downloadIndex_ = 0;   // the run's file being downloaded
    bool downloading_ = false;
    bool enumerating_ = false;
    int64_t importSessionId_ = -1;  // the session of the last file imported whole
    KyString hubId_;                // the hub id of the last header read
    Run run_;
    int64_t fileSessionId_ = -1;  // the session of the file being imported
    // The confirmed tags: onto every session of the run.
    std::unique_ptr<TFDMemTable> tblRunTags_;
    // The run's tags with the file's "hub_id".
    std::unique_ptr<TFDMemTable> tblSessionTags_;
};
