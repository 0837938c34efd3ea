// The logger hyper module: its defaults and id row, the interval's range,
// settling the session through the dialogs, the ticks (one transaction, each
// module in a savepoint of its own), a session deleted while recording, and
// its values in the workspace file, where an activation the program's close
// left unanswered keeps the state the file had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTranslator>
#include <optional>

#include "tests/logger/LoggerFixture.h"

using namespace loggertest;

namespace {
using LoggerModuleTest = LoggerTest;

// The core's messages in another language while it lives: the logger must
// know a missing session by its kind, not by its English text.
class GermanCoreMessages : public QTranslator {
public:
    // Installed for exactly the object's lifetime: the constructor installs it and the destructor
    // removes it, so a local instance translates only within its own block.
    GermanCoreMessages() { QCoreApplication::installTranslator(this); }
    ~GermanCoreMessages() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    // Answers one source text of one context only; for anything else it returns a null string,
    // which Qt takes as no translation, so every other text keeps its usual wording.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "trovik" &&
            QByteArray(source) == "Could not find session with id=%s")
            return "Keine Sitzung mit id=%s";
        return {};
    }
};
}  // namespace

TEST_F(LoggerModuleTest, ANewLoggerIsInactiveWithoutSessionAndItsRowFollowsTheName) {
    auto* hm = loggerAdd();
    EXPECT_EQ(hm->typeGet(), "Logger");
    EXPECT_EQ(hm->dtableGet(), "sessions");
    EXPECT_EQ(hm->intervalGet(), 10u);
    EXPECT_FALSE(hm->activeGet());
    EXPECT_FALSE(hm->tmrProcess_->isEnabled());
    EXPECT_EQ(hm->sessionIdGet(), -1);
    // The row's id is the type alone while the name is empty, and type, dash, name once a name is
    // set: "Logger", then "Logger-A".
    EXPECT_EQ(extraRow(hm), "locked|Logger");
    hm->nameSet("A");
    EXPECT_EQ(extraRow(hm), "locked|Logger-A");
    // Only the meters can be linked: the recording hub cannot.
    EXPECT_EQ(hm->supportedClassesGet(),
              (std::vector<KyString>{"TDmNodeDataGry", "TDmNodeDataMu", "TDmNodeDataTQ470F",
                                     "TDmNodeDataTQ472Z", "TDmNodeDataRM5K"}));
    // messageOf runs the call and returns the text of what it throws; the module moduleAdd makes
    // here is none of the listed classes, so the link is refused and both ids are named.
    EXPECT_EQ(testutil::messageOf([&] { hm->nodeDataLink(moduleAdd("n1")); }),
              "NodeData module 'n1' is not supported by HyperModule 'Logger-A'");
}

TEST_F(LoggerModuleTest, TheIntervalStaysWithinOneSecondAndHalfAnHour) {
    auto* hm = loggerAdd();
    struct Case {
        unsigned long seconds;
        bool taken;
    };
    // Each bound is paired with its neighbour outside the range: 0 and 1801 are refused, 1 and
    // 1800 are taken.
    for (const Case& c : {Case{0, false}, Case{1801, false}, Case{1, true}, Case{1800, true}}) {
        // Reset to 10 before every case, so a refused value shows by leaving exactly 10 in place.
        hm->intervalSet(10);
        const KyString error = testutil::messageOf([&] { hm->intervalSet(c.seconds); });
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(hm->intervalGet(), c.taken ? c.seconds : 10u);
        // messageOf yields "no error" when the call throws nothing, so the text alone tells a
        // taken value from a refused one.
        EXPECT_EQ(error == "no error", c.taken) << error.toStdString();
        if (!c.taken) {
            EXPECT_TRUE(error.qt().contains("Logging interval (sec)"));
        }
    }
    // The last case taken is 1800, and the timer counts milliseconds: 1800 * 1000.
    EXPECT_EQ(hm->tmrProcess_->intervalGet(), 1800 * 1000);
    // The pane truncates toward zero.
    TFmeLoggerConfig pane;
    // The pane shows the module's 1800 as a double; 12.9 written back becomes 12, the whole
    // seconds below it.
    pane.moduleToControls(hm);
    EXPECT_EQ(pane.edInterval_->value(), 1800.0);
    pane.edInterval_->setValue(12.9);
    pane.controlsToModule(hm);
    EXPECT_EQ(hm->intervalGet(), 12u);
}

TEST_F(LoggerModuleTest, WithoutASessionTheDialogMakesADedicatedOneOrCancelKeepsItInactive) {
    auto* hm = loggerAdd();
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrCancel);
    hm->activeSet(true);
    // drain lets the queued dialog run and be answered before the checks; Cancel leaves no
    // session, so the logger stays off with -1.
    drain();
    EXPECT_FALSE(hm->activeGet());
    EXPECT_EQ(hm->sessionIdGet(), -1);

    KyString name, descr;
    int tagRows = -1;
    // The callback sees the dialog as it is offered, before OK: the default name, an empty
    // description and a single tag row.
    responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgSessionEdit&>(d);
        name = dlg.nameGet();
        descr = dlg.descrGet();
        tagRows = dlg.tagsGet()->RecordCount();
    });
    hm->activeSet(true);
    drain();
    EXPECT_EQ(name, "New Logger session");
    EXPECT_EQ(descr, "");
    EXPECT_EQ(tagRows, 1);
    ASSERT_TRUE(hm->activeGet());
    EXPECT_TRUE(hm->tmrProcess_->isEnabled());
    const int64_t id = hm->sessionIdGet();
    // Exactly one session has this id, and it is marked dedicated.
    EXPECT_EQ(count("sessions", "id=" + KyString::number((long long)id) + " AND dedicated=1"), 1);
    // The new session carries the tag hyper_module, with the logger's type as its value.
    EXPECT_EQ(scalar("SELECT t.tag_value FROM tags2sessions t JOIN tags g ON g.id=t.tag_id WHERE "
                     "g.name='hyper_module' AND t.owner_id=" +
                     KyString::number((long long)id))
                  .asString(),
              "Logger");
    // One session in all: the cancelled attempt above left none behind.
    EXPECT_EQ(count("sessions", "1"), 1);
}

TEST_F(LoggerModuleTest, AnEarlierSessionIsOfferedYesContinuesNoAsksCancelKeepsTheId) {
    struct Case {
        int answer;
        bool active;
        bool newSession;
    };
    // Yes continues the earlier session, No asks for a new one through the session dialog, and
    // Cancel leaves the logger off.
    for (const Case& c : {Case{TDlgBase::mrYes, true, false}, Case{TDlgBase::mrNo, true, true},
                          Case{TDlgBase::mrCancel, false, false}}) {
        SCOPED_TRACE(c.answer);
        // Each case gets a logger of its own, named after the answer, so an earlier case's session
        // is not the one offered.
        auto* hm = loggerAdd("L" + KyString::number(c.answer));
        const int64_t earlier = dedicatedSession("Morning", hm);
        // Cleared so that entries holds only this activation's dialogs.
        responder.entries.clear();
        responder.answerSet("TDlgUserPrompt", c.answer);
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        hm->activeSet(true);
        drain();
        ASSERT_FALSE(responder.entries.empty());
        EXPECT_EQ(responder.entries[0].caption, "Existing session handling");
        // The prompt names the offered session by its time stamp and name.
        EXPECT_TRUE(responder.entries[0].message.qt().contains("'2026-01-02 03:04:05: Morning'"))
            << responder.entries[0].message.toStdString();
        EXPECT_EQ(hm->activeGet(), c.active);
        EXPECT_EQ(hm->sessionIdGet() != earlier, c.newSession);
        // No opens the session dialog after the prompt, so two dialogs appear; Yes and Cancel end
        // with the prompt.
        EXPECT_EQ(responder.entries.size(), c.newSession ? 2u : 1u);
        if (c.answer == TDlgBase::mrCancel) {
            // Cancel still keeps the earlier id: the data view asks for that session, with both
            // other fields empty.
            EventRecorder views(PersistentDataBrowser::category);
            hm->dataView();
            drain();
            ASSERT_EQ(views.entries.size(), 1u);
            EXPECT_EQ(views.entries[0].payload,
                      PersistentDataBrowser::dataViewPayload(earlier, "", ""));
        }
    }
}

TEST_F(LoggerModuleTest, ATickSavesTheOnlineLinksInOrderAndAFailingOneOnlyLosesItsOwnRows) {
    auto* hm = loggerAdd<TstLogger>();
    TstNodeDataGui* a = moduleAdd("a");
    // Linked between a and b but offline, so ticks pass it by.
    TstNodeDataGui* off = moduleAdd("off", TDmNodeData::stateOffline);
    TstNodeDataGui* b = moduleAdd("b");
    for (TDmNodeData* m : {(TDmNodeData*)a, (TDmNodeData*)off, (TDmNodeData*)b})
        hm->nodeDataLink(m);
    activateNew(hm);
    const int64_t session = hm->sessionIdGet();

    tick(hm, {a, off, b});
    // The offline module is never asked to save; the two online ones each save once.
    EXPECT_EQ(a->saves, 1);
    EXPECT_EQ(off->saves, 0);
    EXPECT_EQ(b->saves, 1);
    ASSERT_EQ(a->savedIds.size(), 1u);
    ASSERT_EQ(b->savedIds.size(), 1u);
    // Row ids grow in save order, so a's smaller id shows it was saved before b, as they were
    // linked.
    EXPECT_LT(a->savedIds[0], b->savedIds[0]);
    EXPECT_EQ(taggedRows(session, "Logger"), 2);

    // A module that fails after writing its row loses that row, whatever it
    // throws, and is logged once while it keeps failing; the others are saved.
    using Fault = TstNodeDataGui::SaveFault;
    // Both kinds of failure, the framework's and any other, must end the same way.
    for (const Fault fault : {Fault::framework, Fault::other}) {
        SCOPED_TRACE(int(fault));
        KyLog::entriesClear();
        // Counted anew on each pass, so every pass checks only its own three ticks.
        const long long before = rows(session);
        a->saveFault = fault;
        tick(hm, {a, off, b});
        tick(hm, {a, off, b});
        EXPECT_EQ(logLines("saving 'a' failed: The test save failed"), 1);
        // Each failing tick keeps only b's row: before + 1 + 1.
        EXPECT_EQ(rows(session), before + 2);
        // A failing module does not stop the logger.
        EXPECT_TRUE(hm->activeGet());
        a->saveFault = Fault::none;
        tick(hm, {a, off, b});
        // With a recovered, the third tick adds both a's and b's rows: before + 2 + 2.
        EXPECT_EQ(rows(session), before + 4);
    }
}

TEST_F(LoggerModuleTest, ATickWhileTheMetersSavePromptIsOpenStoresTheLiveReading) {
    auto* hm = loggerAdd<TstLogger>();
    TstNodeDataGui* a = moduleAdd("a");
    hm->nodeDataLink(a);
    activateNew(hm);
    // A session of the test's own, apart from the logger's, for the meter's save prompt.
    const int64_t own = core->sessionCreate("by hand", "", nullptr, false, "2026-01-02 03:04:05");
    // Reading 1 is live when the prompt opens; reading 2 replaces it before the tick.
    a->live_->objectSet(reading(1));
    responder.answerSet("TDlgNodeDataSave", TDlgBase::mrOk);
    a->savePrompt(own);  // answered on the next turn of the loop
    a->live_->objectSet(reading(2));
    // The timer's handler is called directly, so the tick happens while the prompt still waits.
    hm->tmrProcess_Timer(nullptr);
    drain();
    // The values of column e in a session's illuminance rows, joined by group_concat.
    const auto valIn = [&](int64_t session) {
        return scalar("SELECT group_concat(e) FROM illuminance WHERE session_id=" +
                      KyString::number((long long)session))
            .asString()
            .toStdString();
    };
    // The tick stored the live 2.0; the prompt, answered during drain, stored the 1.0 it was
    // opened with.
    EXPECT_EQ(valIn(hm->sessionIdGet()), "2.0");
    EXPECT_EQ(valIn(own), "1.0");
}

TEST_F(LoggerModuleTest, RecordsOfALaterRunCarryTheLoggersTagAgain) {
    auto* hm = loggerAdd<TstLogger>();
    TstNodeDataGui* a = moduleAdd("a");
    hm->nodeDataLink(a);
    activateNew(hm);
    tick(hm, {a});
    // Deactivating stops the timer; the next activation offers the session just used, and Yes
    // continues it.
    hm->activeSet(false);
    EXPECT_FALSE(hm->tmrProcess_->isEnabled());
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrYes);
    hm->activeSet(true);
    drain();
    ASSERT_TRUE(hm->activeGet());
    tick(hm, {a});
    // Both runs' rows sit in the one session, and both carry the tag: 2 and 2.
    EXPECT_EQ(rows(hm->sessionIdGet()), 2);
    EXPECT_EQ(taggedRows(hm->sessionIdGet(), "Logger"), 2);
}

TEST_F(LoggerModuleTest, ItsSessionDeletedWhileRecordingStopsItWithOneLine) {
    // Deleted through the core (announced), or behind its back (found by the save).
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        // Separate logger and module names per case, so the second case does not meet the first's.
        auto* hm = loggerAdd<TstLogger>(announced ? "announced" : "found");
        TstNodeDataGui* a = moduleAdd(announced ? "a" : "b");
        hm->nodeDataLink(a);
        activateNew(hm);
        tick(hm, {a});
        // The log is cleared after the first tick, so the counts below see only what the deletion
        // causes.
        KyLog::entriesClear();
        const KyString id = KyString::number((long long)hm->sessionIdGet());
        if (announced)
            core->sessionDelete(hm->sessionIdGet());
        else
            exec("DELETE FROM sessions WHERE id=" + id);
        drain();
        if (!announced) {
            // The core's message is German during this tick only; the logger must still see the
            // session as missing.
            GermanCoreMessages german;
            tick(hm, {a});
        }
        // Either way the logger ends off, with no session.
        EXPECT_FALSE(hm->activeGet());
        EXPECT_EQ(hm->sessionIdGet(), -1);
        EXPECT_EQ(logLines("is gone"), 1);
        // A later tick saves nothing and logs nothing more: still one "is gone" and no "failed".
        const int saves = a->saves;
        tick(hm, {a});
        EXPECT_EQ(a->saves, saves);
        EXPECT_EQ(logLines("is gone"), 1);
        EXPECT_EQ(logLines("failed"), 0);
    }
}

TEST_F(LoggerModuleTest, TheWorkspaceFileKeepsIntervalAndActiveAfterTheLinks) {
    auto* hm = loggerAdd<TstLogger>("W");
    hm->nodeDataLink(moduleAdd("a"));
    hm->intervalSet(7);
    activateNew(hm);
    const QString path = QDir::temp().filePath("logger-settings.xml");
    {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        hm->settingsSave(s);
        s->commit();
    }
    const QString text = QString::fromUtf8(coretest::fileBytes(path));
    // Positions of the three keys in the written text, which must come as links, then interval,
    // then active.
    const int links = text.indexOf("linksCount"), interval = text.indexOf("\"Interval\""),
              active = text.indexOf("\"Active\"");
    EXPECT_GE(links, 0);
    EXPECT_GT(interval, links);
    EXPECT_GT(active, interval);
    // Loaded while active: the continue prompt comes while the workspace loads.
    hm->activeSet(false);
    // Changed away from the file's values, so the load shows what it restores.
    hm->intervalSet(10);
    responder.entries.clear();
    // Cancel on the continue prompt: the interval still comes from the file, but the logger stays
    // off.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrCancel);
    {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeRead);
        hm->settingsLoad(s);
    }
    drain();
    EXPECT_EQ(hm->intervalGet(), 7u);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Existing session handling");
    EXPECT_FALSE(hm->activeGet());
    QFile::remove(path);
}

TEST_F(LoggerModuleTest, AnActivationThatTheProgramsCloseLeavesUnansweredKeepsActiveInTheFile) {
    // The open dialog of that class; null when none is open.
    const auto openDialog = [](const char* className) -> TDlgBase* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TDlgBase*>(w); d && d->isVisible() && d->inherits(className))
                return d;
        return nullptr;
    };
    struct Case {
        const char* what;
        std::function<void()> close;  // closes the open continue prompt
        bool active;
        bool saved;  // "Active" written afterwards
    };
    const Case cases[] = {
        {"the program's close", [&] { openDialog("TDlgUserPrompt")->programCancel(); }, false,
         true},
        {"No, then the program's close shuts the session dialog",
         [&] {
             // No closes the prompt; its session dialog opens on the next turn of the loop.
             openDialog("TDlgUserPrompt")->done(TDlgBase::mrNo);
             drain();
             TDlgBase* edit = openDialog("TDlgSessionEdit");
             ASSERT_NE(edit, nullptr);
             edit->programCancel();
         },
         false, true},
        {"the user's Cancel", [&] { openDialog("TDlgUserPrompt")->reject(); }, false, false},
        {"the user's Yes", [&] { openDialog("TDlgUserPrompt")->done(TDlgBase::mrYes); }, true,
         true},
    };
    // A logger saved while active, and nobody to answer its question.
    const QString path = QDir::temp().filePath("logger-pending.xml");
    {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        s->valueWrite("Interval", uint32_t(10));
        s->valueWrite("Active", true);
        s->commit();
    }
    // With no responder, dialogs stay open until a case closes them.
    TDlgBase::responderSet({});
    // Saves the logger's settings to a scratch file and reads back the Active value written there.
    const auto savedActive = [&](TDmHyperModuleLogger* hm) {
        const QString saved = QDir::temp().filePath("logger-saved.xml");
        {
            auto s = KyStreamXml::create(saved, KyStreamIntf::ModeWrite);
            hm->settingsSave(s);
            s->commit();
        }
        const bool active =
            KyStreamXml::create(saved, KyStreamIntf::ModeRead)->boolRead("Active", false);
        QFile::remove(saved);
        return active;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh logger for each case, P0 to P3.
        auto* hm = loggerAdd<TstLogger>("P" + KyString::number(n++));
        // An earlier session of this logger, so the load's activation asks whether to continue it.
        dedicatedSession("Morning", hm);
        // The file says Active, so loading starts activation and opens the prompt.
        hm->settingsLoad(KyStreamXml::create(path, KyStreamIntf::ModeRead));
        drain();
        ASSERT_NE(openDialog("TDlgUserPrompt"), nullptr);
        EXPECT_TRUE(savedActive(hm)) << "saved while the question is open";
        c.close();
        drain();
        // Only Yes ends active, and only the user's Cancel writes inactive; a close by the program
        // keeps the file's active.
        EXPECT_EQ(hm->activeGet(), c.active);
        EXPECT_EQ(savedActive(hm), c.saved);
        // No dialog of any class remains open.
        EXPECT_EQ(openDialog("TDlgBase"), nullptr);
    }
    QFile::remove(path);
}

TEST_F(LoggerModuleTest, ALoggerWithABadIntervalInTheWorkspaceFileIsSkippedAndKeptAsItWas) {
    // Registered so the core can make Logger modules from the file.
    loggerTypeRegister();
    moduleAdd("a");
    {
        auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeWrite);
        KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
        // Two hyper modules: bad has interval 0, outside 1 to 1800, and good has 30.
        s->valueWrite("hyperModulesCount", uint32_t(2));
        KyStreamContextExistingOrNewScope items(*s, "hyperModuleItems");
        const auto entry = [&](int n, const char* name, uint32_t interval) {
            KyStreamContextExistingOrNewScope item(*s, KyString::format("hyperModule_%d", n));
            s->valueWrite("type", "Logger");
            s->valueWrite("name", name);
            s->valueWrite("linksCount", uint32_t(0));
            s->valueWrite("Interval", interval);
            s->valueWrite("Active", false);
        };
        entry(0, "bad", 0);
        entry(1, "good", 30);
        s->commit();
    }
    KyLog::entriesClear();
    // Loading skips bad, writing two log lines, and makes good.
    core->hyperModulesLoad();
    drain();
    auto* good = dynamic_cast<TDmHyperModuleLogger*>(core->hyperModuleGet("Logger-good"));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->intervalGet(), 30u);
    EXPECT_EQ(core->hyperModuleGet("Logger-bad"), nullptr);
    EXPECT_EQ(logLines("'Logger-bad' of the workspace file is skipped"), 1);
    EXPECT_EQ(logLines("Logging interval (sec) is out of range"), 1);

    // Saving the workspace writes both entries again: bad keeps its 0 as the file had it, though
    // no module was made for it.
    core->workspaceSave({});
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hm(*s, "hyperModules");
    ASSERT_TRUE(hm.exists());
    ASSERT_EQ(s->uintRead("hyperModulesCount", 0), 2u);
    KyStreamContextExistingScope items(*s, "hyperModuleItems");
    std::map<KyString, uint32_t> intervals;
    for (int n = 0; n < 2; ++n) {
        KyStreamContextExistingScope item(*s, KyString::format("hyperModule_%d", n));
        ASSERT_TRUE(item.exists());
        intervals[s->stringRead("name")] = s->uintRead("Interval", 99);
    }
    EXPECT_EQ(intervals, (std::map<KyString, uint32_t>{{"bad", 0}, {"good", 30}}));
}

TEST_F(LoggerModuleTest, MadeInTheDialogItTakesThePanesIntervalAndItsTimerSavesEachSecond) {
    loggerTypeRegister();
    TstNodeDataGui* a = moduleAdd("a");
    // Makes a logger of that name through the dialog, giving it the interval when one is
    // given; the interval the dialog offered, -1 without the logger's pane.
    const auto loggerMake = [&](const KyString& name, std::optional<double> interval) {
        double shown = -1;
        responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
            auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
            dlg.typeSet(TDmHyperModuleLogger::typeName);
            dlg.nameSet(name);
            auto* pane = dynamic_cast<TFmeLoggerConfig*>(dlg.paneGet());
            // Without the logger's pane nothing is offered, and -1 comes back.
            if (!pane) return;
            shown = pane->edInterval_->value();
            if (interval) pane->edInterval_->setValue(*interval);
        });
        gui->hyperModuleAdd();
        drain();
        return shown;
    };
    // The empty name gives the id "Logger"; the offered 10 is replaced by 1.7, which is kept as 1.
    EXPECT_EQ(loggerMake("", 1.7), 10.0);
    auto* hm = dynamic_cast<TDmHyperModuleLogger*>(core->hyperModuleGet("Logger"));
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(hm->intervalGet(), 1u);
    EXPECT_EQ(extraRow(hm), "locked|Logger");

    // Opened again for the next logger, the dialog offers a new logger's interval, not the
    // last one's.
    EXPECT_EQ(loggerMake("next", std::nullopt), 10.0);
    auto* next = dynamic_cast<TDmHyperModuleLogger*>(core->hyperModuleGet("Logger-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->intervalGet(), 10u);

    hm->nodeDataLink(a);
    activateNew(hm);
    // With the real timer at 1 s, two saves should come well within 10 s.
    ASSERT_TRUE(testutil::waitFor([&] { return a->saves >= 2; }, 10000));
    EXPECT_EQ(taggedRows(hm->sessionIdGet(), "Logger"), 1);  // the same reading: one row
}
