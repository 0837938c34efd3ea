#pragma once
// The application log as a frame: the log's kept entries, then every new one.
// Lines written on any thread reach the GUI thread queued, in batches; the
// frame keeps the newest lines, as many as the log keeps, and shows them in
// the current language (again when it changes). Its popup menu clears the
// log, saves the shown lines to a file and picks the folder for it.
#include <QStringList>
#include <deque>
#include <memory>

#include "kycore/KyLog.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyPopupMenu;
class KyStreamIntf;
class QListView;

class TFmeAppLog : public TFrame {
    Q_OBJECT
public:
    static constexpr int kLinesKept = 5000;

    explicit TFmeAppLog(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeAppLog() override;

    // Makes the actions and the popup menu and starts following the log.
    virtual void init();

    KyActionList* actionListGet() const { return actions_; }
    KyPopupMenu* popupMenuGet() const { return mnu_; }
    KyAction* actClearGet() const { return actClear_; }
    KyAction* actSaveGet() const { return actSave_; }
    KyAction* actFolderGet() const { return actFolder_; }

    // The shown lines, oldest first, as they read now.
    QStringList linesGet() const;
    // Empties the frame and the log.
    void clear();
    // Writes the shown lines as UTF-8 to trovik-<date_time>.log in the log
    // folder; the file's path. Throws KyException when it cannot be written.
    KyString save();

    KyString logFolderGet() const { return logFolder_; }
    void logFolderSet(const KyString& folder) { logFolder_ = folder; }

    // "LogFolder" in the stream's current context.
    void settingsSave(KyStreamIntf& stream) const;
    void settingsLoad(KyStreamIntf& stream);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Inbox;
    void linesAppend(std::vector<KyLog::Entry> entries);
    void inboxFlush();
    void folderChoose();

    QListView* lv_ = nullptr;
    class LinesModel;
    LinesModel* model_ = nullptr;
    KyActionList* actions_ = nullptr;
    KyPopupMenu* mnu_ = nullptr;
    KyAction* actClear_ = nullptr;
    KyAction* actSave_ = nullptr;
    KyAction* actFolder_ = nullptr;
    KyString logFolder_;
    std::shared_ptr<Inbox> inbox_;  // shared with the log's sink
    int sinkId_ = 0;
};
