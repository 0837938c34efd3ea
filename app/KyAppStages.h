#pragma once
// The staged start-up ("appInit") and shut-down ("appUnInit") of the program:
// each stage is one event whose id is the stage; a stage that is done posts
// the next, a stage that must wait posts itself again. A failed start-up stage
// starts the shut-down; a failed shut-down stage is logged and the next one
// still runs; a wait stage gives up after its limit. Any failure makes the
// exit status 1. A request to end from outside (a signal, the session's end)
// closes the open prompts as Cancel, then closes the main form as File > Exit
// does, or stops a start-up that is still going before its next stage. A save
// of the desktop session writes what the close writes and the program goes
// on. GUI thread only (the core's pump delivers the events).
#include <chrono>
#include <cstdint>
#include <optional>

#include "kycore/KyString.h"

class KyAppStagesHostIntf;
class KyEventIntf;

class KyAppStages {
public:
    static constexpr int waitLimitMsDefault = 30000;

    explicit KyAppStages(KyAppStagesHostIntf& host);

    // "appInit,appUnInit": the categories whose events eventHandle takes.
    static KyString categoriesGet();
    // Marks an event of those categories handled and runs its stage.
    void eventHandle(KyEventIntf& evt);
    void appInitRun(uint32_t id);
    void appUnInitRun(uint32_t id);
    // Ends the program in order; nothing while the shut-down runs already.
    void quitRequest();
    // The desktop session saves (the user may go on working): writes what
    // the close writes, and nothing else changes. Nothing before the start-up
    // is over (nothing read yet to write back) or once the close runs (it
    // writes them itself).
    void sessionSave();
    // The shut-down stages not run yet, at once and in order, for a message
    // loop that ended before the last one did (an exception left it): the
    // main form goes before the views are counted, the waits look once
    // instead of waiting, and the plug-ins stay loaded when something they
    // made is still alive. Nothing once the last stage ran.
    void appUnInitFinish();

    // 0 while nothing failed, else 1.
    int statusGet() const { return error_.isEmpty() ? 0 : 1; }
    // The first failure: the stage and the reason, for the log; empty while none.
    const KyString& errorGet() const { return error_; }
    // The first failure as the user reads it, translated: what failed, why,
    // and what to do; empty while none.
    const KyString& messageGet() const { return message_; }
    // That message for a start-up stage (appInitDatabase also for the core
    // and its settings, made before the stages) failed for the reason.
    static KyString startFailureMessageMake(uint32_t stage, const KyString& reason);

    // How long a wait stage waits before it gives up (tests shorten it).
    void waitLimitSet(int ms) { waitLimit_ = std::chrono::milliseconds(ms); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { starting, running, stopping };

    void appInitWork(uint32_t stage);
    // True when the stage still waits (it has posted itself again); a
    // failure is recorded and the stage counts as done.
    bool appUnInitStep(uint32_t stage);
    bool appUnInitWork(uint32_t stage);
    // True while the wait of the stage goes on; false once what it waits for
    // is gone, or when the limit has passed (logged with what is left).
    bool waitGoesOn(uint32_t stage, const KyStringArray& left);
    // Logs what failed; the first failure is kept, with its message for the user.
    void failureRecord(const KyString& what, const KyString& message);
    static KyString shutDownFailureMessageMake(const KyString& reason);

    KyAppStagesHostIntf& host_;
    KyString error_;
    KyString message_;
    Phase phase_ = Phase::starting;
    bool quitPending_ = false;    // asked to end while the start-up ran
    bool workspaceRead_ = false;  // the workspace stage is done: the file may be saved over
    bool keepPlugins_ = false;
    uint32_t unInitNext_;     // the first shut-down stage not done; past the last once it ran
    bool loopEnded_ = false;  // the shut-down finishes without the loop: nothing can wait
    std::chrono::milliseconds waitLimit_{waitLimitMsDefault};
    std::optional<Clock::time_point> waitStart_;  // set while a wait stage waits
};
