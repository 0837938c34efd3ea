/*
 * Drives the start-up and shut-down as chains of posted events. eventHandle routes each appInit or
 * appUnInit event to appInitRun or appUnInitRun; these clamp the id to a known stage, do that
 * stage's work through the host and post the next id. phase_ goes from starting to running after
 * appInitReady, and to stopping as soon as any shut-down stage runs. quitRequest and sessionSave
 * read phase_ to decide what an outside request may do. unInitNext_ records how far the shut-down
 * has got, so appUnInitFinish can run the rest without the loop; failureRecord keeps only the
 * first failure for statusGet and the user's message.
 */
#include "app/KyAppStages.h"

#include <algorithm>

#include "app/KyAppStagesHostIntf.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"

namespace {
using TrovikEvents::AppInit;
using TrovikEvents::AppUnInit;

// Indexed by the clamped stage id, so the entries follow the stage order; kUnInitNames below is
// indexed the same way for the shut-down.
const char* const kInitNames[] = {"appInitDatabase", "appInitGuiCore", "appInitMainGui",
                                  "appInitWorkspace", "appInitReady"};
const char* const kUnInitNames[] = {
    "appUnInitViewsSave", "appUnInitCore",   "appUnInitModulesWait", "appUnInitViewsWait",
    "appUnInitMainForm",  "appUnInitSplash", "appUnInitGuiCore",     "appUnInitTerminate"};

// What a person reads of a failed start-up stage: what failed and what to do
// (the reason between them names a damaged file and its folder).
struct StageAdvice {
    const char* failed;
    const char* todo;
};
// One entry per start-up stage in the order of kInitNames; startFailureMessageMake picks a row by
// the clamped stage.
const StageAdvice kInitAdvice[] = {
    {"The program could not read its settings or open its database.",
     "If the reason names a file, that file is damaged: move it out of its folder and start "
     "the program again; it then makes a new one."},
    {"The program could not load its modules, styles or pictures.", "Install the program again."},
    {"The program could not make its main window.",
     "If the reason names a file, that file is damaged: move it out of its folder and start "
     "the program again."},
    {"The program could not load the workspace.",
     "If the reason names a file, that file is damaged: move it out of its folder and start "
     "the program again; it then starts with an empty workspace."},
    {"The program could not finish starting.", "Start the program again."},
};

// Clamps an id past the last stage to appInitReady, so any id indexes the tables within range; for
// example, id 9 gives appInitReady and runs the final stage.
uint32_t initStageOf(uint32_t id) {
    return std::min<uint32_t>(id, AppInit::appInitReady);
}
uint32_t unInitStageOf(uint32_t id) {
    return std::min<uint32_t>(id, AppUnInit::appUnInitTerminate);
}
}  // namespace

KyAppStages::KyAppStages(KyAppStagesHostIntf& host)
    : host_(host), unInitNext_(AppUnInit::appUnInitViewsSave) {}

KyString KyAppStages::categoriesGet() {
    return KyStringArray{AppInit::category, AppUnInit::category}.join(",");
}

void KyAppStages::eventHandle(KyEventIntf& evt) {
    const KyString& category = evt.categoryGet();
    if (category == AppInit::category) {
        evt.handledSet();
        appInitRun(evt.idGet());
    } else if (category == AppUnInit::category) {
        evt.handledSet();
        appUnInitRun(evt.idGet());
    }
}

void KyAppStages::appInitRun(uint32_t id) {
    const uint32_t stage = initStageOf(id);
    // A quit that came during start-up stops the chain here. No further start-up stage runs, and
    // the shut-down starts from its first stage.
    if (quitPending_) {
        KyLog::info("The start-up stopped before %s", kInitNames[stage]);
        KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
        return;
    }
    // catch (...) catches any exception type, not only KyException, and turns it into a recorded
    // failure followed by the shut-down.
    try {
        appInitWork(stage);
    } catch (...) {
        const KyString reason = KyException::currentMessageGet();
        failureRecord(KyString::format("Start-up stage %s failed: %s", kInitNames[stage], reason),
                      startFailureMessageMake(stage, reason));
        KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
        return;
    }
    // Set only after the workspace loaded without throwing; coreUninit later gets this flag to
    // decide whether the file is written back.
    if (stage == AppInit::appInitWorkspace) workspaceRead_ = true;
    if (stage < AppInit::appInitReady) {
        KyEventDispatcher::eventPost(AppInit::category, stage + 1);
        return;
    }
    // running is reached only after the ready stage; until then quitRequest only sets
    // quitPending_.
    phase_ = Phase::running;
    // Asked to end while the last stage let the loop run.
    if (quitPending_) host_.mainFormClose();
}

void KyAppStages::quitRequest() {
    // Once any shut-down stage has run, further requests do nothing, so a second signal never
    // closes the form twice.
    if (phase_ == Phase::stopping) return;
    host_.promptsCancel();
    // While running, closing the main form leads to FormClose, which posts the shut-down itself;
    // before that, the flag is read by the next appInitRun or by the check just above.
    if (phase_ == Phase::running)
        host_.mainFormClose();
    else
        quitPending_ = true;
}

void KyAppStages::sessionSave() {
    if (phase_ != Phase::running) {
        KyLog::info(
            "Nothing is written for the desktop session's save: the program is starting "
            "or closing");
        return;
    }
    host_.settingsCommit();
}

void KyAppStages::appInitWork(uint32_t stage) {
    const auto progress = [this](const char* text) {
        host_.progressTextSet(KyStringI18n::translate(text));
    };
    // default covers appInitReady and any clamped id past it.
    switch (stage) {
        case AppInit::appInitDatabase:
            host_.platformStyleLoad();
            host_.splashShow();
            progress("Initializing Database layer...");
            host_.dbInit();
            break;
        case AppInit::appInitGuiCore:
            progress("Initializing GUI core...");
            host_.guiCoreCreate();
            break;
        case AppInit::appInitMainGui:
            progress("Initializing main GUI...");
            host_.mainFormCreate();
            break;
        case AppInit::appInitWorkspace:
            progress("Loading default workspace...");
            host_.workspaceLoad();
            break;
        default:
            progress("Almost ready...");
            host_.ready();
            break;
    }
}

void KyAppStages::appUnInitRun(uint32_t id) {
    const uint32_t stage = unInitStageOf(id);
    // Set before the work, so a quitRequest that arrives while a stage waits is ignored.
    phase_ = Phase::stopping;
    // A waiting stage has posted itself again, so the next stage must not be posted yet.
    if (appUnInitStep(stage)) return;
    // Terminate is the last stage and posts nothing after itself.
    if (stage < AppUnInit::appUnInitTerminate)
        KyEventDispatcher::eventPost(AppUnInit::category, stage + 1);
}

void KyAppStages::appUnInitFinish() {
    phase_ = Phase::stopping;
    // With loopEnded_ set, waitGoesOn gives up at once instead of posting the stage again, since
    // no loop is left to deliver it.
    loopEnded_ = true;
    // Without the loop no view is freed but with the main form: it goes
    // before the views are counted.
    static constexpr uint32_t kOrder[] = {
        AppUnInit::appUnInitViewsSave,   AppUnInit::appUnInitCore,
        AppUnInit::appUnInitModulesWait, AppUnInit::appUnInitMainForm,
        AppUnInit::appUnInitViewsWait,   AppUnInit::appUnInitSplash,
        AppUnInit::appUnInitGuiCore};
    // Each stage whose id is below unInitNext_ already ran in the loop and is skipped. Terminate
    // is not in kOrder: host_.terminate would have no loop left to end.
    const uint32_t from = unInitNext_;
    for (uint32_t stage : kOrder)
        if (stage >= from) appUnInitStep(stage);
    // Past the last stage, so a later call runs nothing. After the loop ran Terminate through
    // appUnInitStep, unInitNext_ already has this value, and the destructor's call does nothing.
    unInitNext_ = AppUnInit::appUnInitTerminate + 1;
}

bool KyAppStages::appUnInitStep(uint32_t stage) {
    try {
        if (appUnInitWork(stage)) return true;
    } catch (...) {
        // The shut-down goes on: a process left hidden would never end.
        const KyString reason = KyException::currentMessageGet();
        failureRecord(
            KyString::format("Shut-down stage %s failed: %s", kUnInitNames[stage], reason),
            shutDownFailureMessageMake(reason));
    }
    // std::max, because appUnInitFinish runs the main form before the views wait, out of the
    // declared order; unInitNext_ never moves back.
    unInitNext_ = std::max(unInitNext_, stage + 1);
    return false;
}

bool KyAppStages::appUnInitWork(uint32_t stage) {
    switch (stage) {
        case AppUnInit::appUnInitViewsSave:
            if (host_.hasMainForm()) host_.viewsSave();
            return false;
        case AppUnInit::appUnInitCore:
            // A workspace never read would be saved over the user's file.
            host_.coreUninit(workspaceRead_);
            return false;
        case AppUnInit::appUnInitModulesWait:
            return waitGoesOn(stage, host_.modulesAliveGet());
        case AppUnInit::appUnInitViewsWait: {
            const int views = host_.viewsAliveCount();
            return waitGoesOn(stage, views > 0
                                         ? KyStringArray{KyString::format("%d module views", views)}
                                         : KyStringArray{});
        }
        case AppUnInit::appUnInitMainForm:
            host_.mainFormDestroy();
            return false;
        case AppUnInit::appUnInitSplash:
            host_.splashDestroy();
            return false;
        case AppUnInit::appUnInitGuiCore:
            host_.guiCoreDestroy(keepPlugins_);
            return false;
        default:
            host_.terminate(statusGet());
            return false;
    }
}

// The first look of a wait notes the time, and each repost compares the elapsed time with
// waitLimit_. For example, with the 30000 ms default, a module still alive 30 s after the first
// look ends the wait. The plug-ins are then kept and a failure is recorded, so the status becomes
// 1.
bool KyAppStages::waitGoesOn(uint32_t stage, const KyStringArray& left) {
    if (left.empty()) {
        // Reset so the next wait stage starts its own clock.
        waitStart_.reset();
        return false;
    }
    const Clock::time_point now = Clock::now();
    if (!waitStart_) waitStart_ = now;
    // Within the limit the stage reposts itself and the loop goes on delivering other events
    // meanwhile.
    if (!loopEnded_ && now - *waitStart_ < waitLimit_) {
        KyEventDispatcher::eventPost(AppUnInit::category, stage);
        return true;
    }
    waitStart_.reset();
    // What is left may still run plug-in code: the plug-ins must stay loaded.
    keepPlugins_ = true;
    failureRecord(KyString::format("Shut-down stage %s gave up waiting for: %s",
                                   kUnInitNames[stage], left.join(", ")),
                  shutDownFailureMessageMake(KyStringI18n::translate("It gave up waiting for: ") +
                                             left.join(", ")));
    return false;
}

KyString KyAppStages::startFailureMessageMake(uint32_t stage, const KyString& reason) {
    // initStageOf clamps again, so any id passed in picks a valid advice row.
    const StageAdvice& a = kInitAdvice[initStageOf(stage)];
    return KyStringI18n::translate(a.failed) + "\n\n" + reason + "\n\n" +
           KyStringI18n::translate(a.todo);
}

KyString KyAppStages::shutDownFailureMessageMake(const KyString& reason) {
    return KyStringI18n::translate("The program did not close in order.") + "\n\n" + reason;
}

void KyAppStages::failureRecord(const KyString& what, const KyString& message) {
    KyLog::error(what);
    // Later failures are logged only; error_ and message_ keep the first.
    if (!error_.isEmpty()) return;
    error_ = what;
    message_ = message;
}
