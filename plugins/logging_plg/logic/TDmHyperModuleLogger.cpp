/*
 * Runs the logger hyper-module: on each timer tick it saves every linked module's data into the
 * logger's dedicated session, tagged with the logger's id. Activation first settles the session
 * through the prompt interface, with a new-session dialog when none exists and a Yes/No/Cancel
 * question otherwise. The dialogs' close handlers then activate the base module, and doActiveSet
 * starts the timer only with a session. A session deletion event, or a save that finds its session
 * missing, stops recording. The workspace file keeps the interval and the active flag, and loading
 * replays the flag through activeSet.
 */
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"

#include "core/app/KySessionMissingException.h"
#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDMemTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyNumericCheck.h"
#include "kycore/KyStringI18n.h"
#include "kycore/TTimer.h"
#include "plugins/logging_plg/logic/KyLoggerPromptIntf.h"

using namespace TrovikEvents;

namespace {
constexpr const char* kHyperModuleTag = "hyper_module";
constexpr const char* kIntervalKey = "Interval";
constexpr const char* kActiveKey = "Active";
constexpr int kSubscriberParam = 1000;

KyLoggerPromptIntf* prompt = nullptr;  // the views library's, set at registration
}  // namespace

void TDmHyperModuleLogger::promptSet(KyLoggerPromptIntf* p) {
    prompt = p;
}

KyLoggerPromptIntf& TDmHyperModuleLogger::promptGet() {
    if (!prompt) throw KyException("The logger has no dialogs to settle its session");
    return *prompt;
}

// The session deletions of the core: the logger's own session may go while
// it records.
class TDmHyperModuleLogger::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TDmHyperModuleLogger* logger)
        : KyEventSubscriber(Workspace::category, kSubscriberParam), logger_(logger) {}
    void notify(KyEventIntf& evt) override {
        // Only session deletions reach the logger; other workspace events are ignored.
        if (evt.idGet() == Workspace::workspaceSessionDeleted)
            logger_->onSessionDeleted(Workspace::sessionIdOf(evt.payloadGet()));
    }

private:
    TDmHyperModuleLogger* logger_;  // owns this subscriber
};

// ---- life cycle -------------------------------------------------------------

TDmHyperModuleLogger::TDmHyperModuleLogger(const KyString& name)
    : TDmHyperModuleGui(name), subscriber_(std::make_unique<EventSubscriber>(this)) {
    dtable_ = "sessions";
    type_ = typeName;
    supportedClasses_.insert(supportedClasses_.end(),
                             {"TDmNodeDataGry", "TDmNodeDataMu", "TDmNodeDataTQ470F",
                              "TDmNodeDataTQ472Z", "TDmNodeDataRM5K"});
    tmrProcess_ = new TTimer(this);
    tmrProcess_->nameSet("tmrProcess_");
    tmrProcess_->enabledSet(false);
    tmrProcess_->onTimerSet([this](TComponent* sender) { tmrProcess_Timer(sender); });
    // intervalSet checks the range, so construction throws unless the default lies between
    // intervalMin and intervalMax.
    intervalSet(intervalDefault);
    // Takes the tag table's structure when its row is prepared.
    extraTags_ = new TFDMemTable(this);
    extraTags_->nameSet("extraTags");
}

TDmHyperModuleLogger::~TDmHyperModuleLogger() {
    // The subscriber is switched off first, so no deletion event reaches the logger while it is
    // destroyed.
    subscriber_->activeSet(false);
}

TDmHyperModule* TDmHyperModuleLogger::create(const KyString& name) {
    return new TDmHyperModuleLogger(name);
}

KyString TDmHyperModuleLogger::textI18n(const KyString& text) {
    // The text is looked up in the plug-in's domain first, then in the default domain.
    return KyStringI18n::translateFirstOf(
        text, {KyString(i18nDomain), KyString(KyStringI18n::defaultDomain)});
}

// ---- interval ---------------------------------------------------------------

void TDmHyperModuleLogger::intervalSet(unsigned long seconds) {
    // An out-of-range value throws with the translated field name and leaves the timer's interval
    // as it was.
    KyNumericCheck::checkRangeUInteger(intervalMin, intervalMax, seconds,
                                       textI18n("Logging interval (sec)"));
    tmrProcess_->intervalSet(int(seconds * 1000));
}

unsigned long TDmHyperModuleLogger::intervalGet() const {
    // Converts milliseconds back with integer division, so 60000 gives 60.
    return unsigned(tmrProcess_->intervalGet()) / 1000;
}

// ---- activation -------------------------------------------------------------

void TDmHyperModuleLogger::activeSet(bool active) {
    if (active == activeGet()) return;
    if (!active) {
        TDmHyperModule::activeSet(false);
        return;
    }
    // Activation does not happen here; it waits for the user's answer in a dialog close handler.
    // With no recent dedicated session (-1) a new one is asked for; otherwise the user is asked
    // whether to continue it.
    sessionId_ = DmCore->recentDedicatedSessionIdGet(kHyperModuleTag, idGet());
    if (sessionId_ == -1)
        sessionCreatePrompt();
    else
        sessionContinuePrompt();
}

bool TDmHyperModuleLogger::doActiveSet(bool active) {
    if (active) {
        if (sessionId_ == -1) return false;
        // Deactivation closed the row: the records of this run carry it again.
        doLocalTagsPrepare();
        // Clearing failing_ lets each module's first failure in this run be logged again.
        failing_.clear();
        tmrProcess_->enabledSet(true);
        return true;
    }
    tmrProcess_->enabledSet(false);
    extraTags_->Close();
    return true;
}

void TDmHyperModuleLogger::sessionCreatePrompt() {
    // answerPending_ stays set until the user answers, and settingsSave keeps the stored active
    // flag meanwhile.
    answerPending_ = true;
    promptGet().sessionCreateShow(*this, KyString::format(textI18n("New %s session"), idGetI18n()));
}

void TDmHyperModuleLogger::onSessionEditDlgClose(TDlgBase* dlg, int modalResult,
                                                 const KyVariant& payload) {
    // A dialog shut by the program leaves the answer pending and changes nothing.
    if (promptGet().isUnanswered(dlg)) return;
    answerPending_ = false;
    const int64_t id = promptGet().sessionCreatedGet(dlg, modalResult);
    // An unconfirmed dialog (-1) leaves the logger inactive.
    if (id == -1) return;
    sessionId_ = id;
    TDmHyperModule::activeSet(true);
}

void TDmHyperModuleLogger::sessionContinuePrompt() {
    answerPending_ = true;
    promptGet().sessionContinueShow(
        *this, textI18n("Existing session handling"),
        KyString::format(
            textI18n("Do you want to continue existing session '%s'?\n 'Yes' - to "
                     "continue existing session\n 'No' - to create new one\n 'Cancel' - "
                     "to abort"),
            DmCore->sessionStringByIdGet(sessionId_)));
}

void TDmHyperModuleLogger::onSessionContinuePromptClose(TDlgBase* dlg, int modalResult,
                                                        const KyVariant& payload) {
    if (promptGet().isUnanswered(dlg)) return;
    answerPending_ = false;
    const KyLoggerPromptIntf::Answer answer = promptGet().answerGet(modalResult);
    // No drops the found session and asks for a new one in its place; Cancel leaves the logger
    // inactive.
    if (answer == KyLoggerPromptIntf::answerNo) {
        sessionId_ = -1;
        sessionCreatePrompt();
    } else if (answer == KyLoggerPromptIntf::answerYes) {
        TDmHyperModule::activeSet(true);
    }
}

// ---- recording --------------------------------------------------------------

void TDmHyperModuleLogger::tmrProcess_Timer(TComponent*) {
    if (!activeGet() || !DmCore) return;
    bool lost = false;
    // All saves of one tick run in one atomic write.
    DmCore->writeAtomic([&] {
        for (const KyString& id : linkedDataGet()) {
            TDmNodeData* nodeData = DmCore->nodeDataGet(id);
            if (!nodeData) continue;
            try {
                nodeData->save(sessionId_, extraTags_);
                failing_.erase(id);
            } catch (const KySessionMissingException&) {
                lost = true;
                // A missing session ends the whole tick: returning from the lambda skips the
                // remaining modules, and recording stops after the write.
                return;
            } catch (...) {
                // Its own savepoint is rolled back; the other modules still save.
                if (failing_.insert(id).second)
                    KyLog::write(KyLog::Error, "%s: saving '%s' failed: %s",
                                 {idGet(), id, KyException::currentMessageGet()}, i18nDomain);
            }
        }
    });
    if (lost) sessionLost();
}

void TDmHyperModuleLogger::onSessionDeleted(int64_t id) {
    // -1 means no session, so a deletion reporting -1 never matches.
    if (id != -1 && id == sessionId_) sessionLost();
}

void TDmHyperModuleLogger::sessionLost() {
    // The warning is written only when recording was on; sessionId_ is reset after it, so the
    // message still names the lost session.
    const bool wasActive = activeGet();
    TDmHyperModule::activeSet(false);
    if (wasActive)
        KyLog::write(KyLog::Warning, "%s: its session %lld is gone; recording stopped",
                     {idGet(), (long long)sessionId_}, i18nDomain);
    sessionId_ = -1;
}

// ---- browser, tags, name ----------------------------------------------------

void TDmHyperModuleLogger::dataView() {
    KyEventDispatcher::eventPost(PersistentDataBrowser::category,
                                 PersistentDataBrowser::persistentDataBrowserDataView,
                                 PersistentDataBrowser::dataViewPayload(sessionId_, {}, {}));
}

void TDmHyperModuleLogger::doLocalTagsPrepare() {
    extraTags_->Close();
    // The copy also takes the rows from the source's cursor on: closing drops them.
    extraTags_->CopyDataSet(tagsGet(), coStructure);
    extraTags_->Close();
    // Reopened with the copied structure and no rows, the table gets exactly one row: the logger's
    // own tag.
    extraTags_->Open();
    extraTags_->Append();
    // The tag id is looked up by the "hyper_module" name, and is -1 with no core. The row is
    // locked and holds the logger's id as its value.
    extraTags_->FieldByName("tag_id")->SetValue(
        KyVariant((long long)(DmCore ? DmCore->tagIdByNameGet(kHyperModuleTag) : -1)));
    extraTags_->FieldByName("locked")->SetValue(KyVariant(true));
    extraTags_->FieldByName("tag_value")->SetValue(KyVariant(idGet()));
    extraTags_->Post();
}

void TDmHyperModuleLogger::onNameSet() {
    // A rename rebuilds the tag row, so later records carry the current id.
    doLocalTagsPrepare();
}

// ---- workspace file ---------------------------------------------------------

void TDmHyperModuleLogger::settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    TDmHyperModuleGui::settingsSave(stream);
    stream->valueWrite(kIntervalKey, uint32_t(intervalGet()));
    // While a dialog awaits an answer, the last stored flag is written instead of the still-false
    // active state, so a pending activation survives a save.
    activeStored_ = answerPending_ ? activeStored_ : activeGet();
    stream->valueWrite(kActiveKey, activeStored_);
}

void TDmHyperModuleLogger::settingsLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    TDmHyperModuleGui::settingsLoad(stream);
    sessionId_ = DmCore->recentDedicatedSessionIdGet(kHyperModuleTag, idGet());
    intervalSet(stream->uintRead(kIntervalKey, intervalDefault));
    activeStored_ = stream->boolRead(kActiveKey, false);
    // A stored true replays activation, so the user is asked about the session again.
    activeSet(activeStored_);
}
