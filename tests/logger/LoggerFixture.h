#pragma once
// The logger over the GUI core's test fixture: the test node-data modules
// (which the logger's class list would refuse: its test subclass takes any),
// readings with their own time stamps, and looks into the stored rows.
#include <QDoubleSpinBox>

#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore/TTimer.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"
#include "plugins/logging_plg/views/KyLoggerPrompts.h"
#include "plugins/logging_plg/views/TFmeHyperModuleViewLogger.h"
#include "plugins/logging_plg/views/TFmeLoggerConfig.h"
#include "tests/common/TestDataObject.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/coregui/GuiCoreFixture.h"

namespace loggertest {

using namespace coreguitest;
using namespace TrovikEvents;
using coretest::EventRecorder;

// The logger over the test node-data modules, which no class list names.
class TstLogger : public TDmHyperModuleLogger {
public:
    explicit TstLogger(const KyString& name) : TDmHyperModuleLogger(name) {
        supportedClasses_.clear();
    }
    static TDmHyperModule* create(const KyString& name) { return new TstLogger(name); }
};

// The type "Logger" as the plug-in registers it, made of test loggers.
inline void loggerTypeRegister() {
    KyHyperModuleFactory::moduleRegister(TDmHyperModuleLogger::typeName, &TstLogger::create);
    KyHyperModuleViewFactory::instanceGet()->viewRegister(TDmHyperModuleLogger::typeName,
                                                          &TFmeHyperModuleViewLogger::create);
    KyHyperModuleViewFactory::instanceGet()->configRegister(TDmHyperModuleLogger::typeName,
                                                            &TFmeLoggerConfig::create);
}

class LoggerTest : public GuiCoreTest {
protected:
    // The logger's dialogs, as the plug-in installs them.
    void SetUp() override {
        GuiCoreTest::SetUp();
        TDmHyperModuleLogger::promptSet(&KyLoggerPrompts::instanceGet());
    }
    void TearDown() override {
        GuiCoreTest::TearDown();
        TDmHyperModuleLogger::promptSet(nullptr);
    }
    template <class T = TDmHyperModuleLogger>
    T* loggerAdd(const KyString& name = {}) {
        auto* hm = new T(name);
        hm->localTagsPrepare();
        core->hmAdd(hm);
        return hm;
    }
    TstNodeDataGui* moduleAdd(const KyString& id, unsigned long state = TDmNodeData::stateOnline,
                              unsigned long devType = kTstDevType) {
        KyEventDispatcher::eventPost(
            WorkspaceNode::category, WorkspaceNode::workspaceNodeAdded,
            WorkspaceNode::payload("ws", "Branch 1", id,
                                   coretest::nodeMake(id, devType, state)));
        drain();
        auto* m = dynamic_cast<TstNodeDataGui*>(core->nodeDataGet(id));
        if (m) m->live_->objectSet(reading(double(m->saves)));
        return m;
    }
    // A reading taken e seconds after the first: a row of its own (a reading
    // saved again replaces its row).
    static KyIntfPtr<KyReflectedClassIntf> reading(double e) {
        const QDateTime t0(QDate(2026, 5, 6), QTime(7, 8, 9));
        return testutil::TestDataObject::make("RM5K_Data", {{"opmode", 2u},
                                                            {"val", e},
                                                            {"kpi", 3.5},
                                                            {"valOrg", KyVariant::null},
                                                            {"ts", KyDateTime(t0.addSecs(int(e)))}});
    }
    // One tick after the meters took their next readings.
    void tick(TDmHyperModuleLogger* hm, std::initializer_list<TstNodeDataGui*> meters) {
        ++readings;
        for (TstNodeDataGui* m : meters) m->live_->objectSet(reading(readings));
        hm->tmrProcess_Timer(nullptr);
    }
    // The logger's extra row as "locked|value".
    static std::string extraRow(TDmHyperModuleLogger* hm) {
        TFDMemTable* t = hm->extraTagsGet();
        if (!t->Active() || t->RecordCount() != 1) return "none";
        t->First();
        return std::string(t->FieldByName("locked")->AsBoolean() ? "locked|" : "open|") +
               t->FieldByName("tag_value")->AsString().toStdString();
    }
    // A dedicated session with the logger's tags, as an earlier run made it.
    int64_t dedicatedSession(const KyString& name, TDmHyperModule* hm) {
        return core->sessionCreate(name, "", hm->tagsGet(), true, "2026-01-02 03:04:05");
    }
    // Rows of the session in illuminance, and those tagged with the logger's id.
    long long rows(int64_t session) {
        return count("illuminance", "session_id=" + KyString::number((long long)session));
    }
    long long taggedRows(int64_t session, const KyString& loggerId) {
        return scalar("SELECT count(*) FROM illuminance i JOIN tags2illuminance t ON t.owner_id=i.id "
                      "JOIN tags g ON g.id=t.tag_id WHERE g.name='hyper_module' AND t.tag_value='" +
                      loggerId + "' AND i.session_id=" + KyString::number((long long)session))
            .asInt64();
    }
    int logLines(const char* part) {
        int n = 0;
        for (const KyLog::Entry& e : KyLog::entriesGet()) n += e.text.qt().contains(part);
        return n;
    }
    // Activates through a new session, answering the dialog with OK.
    void activateNew(TDmHyperModuleLogger* hm) {
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        hm->activeSet(true);
        drain();
        ASSERT_TRUE(hm->activeGet());
    }

    int readings = 0;
};

}  // namespace loggertest
