#pragma once
// The logger: a hyper module that, while active, saves the readings of every
// linked meter into one dedicated session at a fixed interval, each record
// tagged "hyper_module" with the logger's id. Activation settles the session
// first: the newest dedicated session carrying this logger's id is offered
// for continuation, else the user makes a new one in the session dialog; the
// logger becomes active only from those dialogs' close handlers. Until the
// user answers them, the workspace file keeps the active state it had: a
// dialog that the program's own close shuts is no answer.
//
// One tick is one transaction: every linked module saves in a savepoint of
// its own, so a failing module loses only its own rows and the others are
// saved. The dialogs are the views library's (KyLoggerPromptIntf), which the
// plug-in installs. GUI thread only.
#include <memory>
#include <set>

#include "coregui/views/TDmHyperModuleGui.h"

class KyLoggerPromptIntf;
class TDlgBase;
class TFDMemTable;
class TTimer;

class TDmHyperModuleLogger : public TDmHyperModuleGui {
    Q_OBJECT
public:
    static constexpr const char* typeName = "Logger";
    static constexpr unsigned long intervalMin = 1;
    static constexpr unsigned long intervalMax = 1800;
    static constexpr unsigned long intervalDefault = 10;
    // The plug-in's translations: modules/locale/logging_plg_<locale>.qm.
    static constexpr const char* i18nDomain = "logging_plg";

    // The text in the plug-in's translations, else in the program's.
    static KyString textI18n(const KyString& text);

    // The dialogs every logger shows; without them activation throws.
    static void promptSet(KyLoggerPromptIntf* prompt);

    explicit TDmHyperModuleLogger(const KyString& name);
    ~TDmHyperModuleLogger() override;
    static TDmHyperModule* create(const KyString& name);

    // Seconds, 1 to 1800; out of range throws the range error naming
    // "Logging interval (sec)" and keeps the interval.
    void intervalSet(unsigned long seconds);
    unsigned long intervalGet() const;
    int64_t sessionIdGet() const { return sessionId_; }
    TFDMemTable* extraTagsGet() const { return extraTags_; }

    // true: looks the session up and asks (continue, or a new session).
    void activeSet(bool active) override;
    void settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const override;
    void settingsLoad(const KyIntfPtr<KyStreamIntf>& stream) override;
    // Shows the logger's session in the data browser.
    void dataView() override;
    void doLocalTagsPrepare() override;
    bool doActiveSet(bool active) override;
    void onNameSet() override;

    // Asks for a new session of the logger, or whether to continue the found one.
    void sessionCreatePrompt();
    void onSessionEditDlgClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void sessionContinuePrompt();
    void onSessionContinuePromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    // One tick: every online linked module saves, in link order.
    void tmrProcess_Timer(TComponent* sender);

    // Form component: runs exactly while the logger is active.
    TTimer* tmrProcess_ = nullptr;

private:
    class EventSubscriber;
    static KyLoggerPromptIntf& promptGet();
    void onSessionDeleted(int64_t id);
    // The session is gone: inactive, no session, one log line.
    void sessionLost();

    std::unique_ptr<EventSubscriber> subscriber_;
    int64_t sessionId_ = -1;
    // The one "hyper_module" row every saved record carries.
    TFDMemTable* extraTags_ = nullptr;
    // The node ids whose last save failed: logged once until they save again.
    std::set<KyString> failing_;
    // An activation waits for the user's answer: a dialog of it is open, or
    // the program's close shut one.
    bool answerPending_ = false;
    // "Active" as the workspace file holds it, last read or written: what is
    // written again while an answer is pending.
    mutable bool activeStored_ = false;
};
