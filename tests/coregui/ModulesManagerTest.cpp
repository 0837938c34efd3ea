/*
 * Tests of loading GUI plug-ins from the fixture folder. Only plug-ins whose register function ran
 * are recorded, and each failure is logged once. Unloading removes every factory entry that points
 * into closed code while keeping the program's own entries, and a reload registers again.
 * TDmCoreGui's teardown frees its dialogs before closing each plug-in once and keeps its image
 * lists. Each test undoes the global registrations, hooks and overrides it sets, because the
 * factories are process-wide.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "CoreGuiTestUtil.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/shell/KyCoreGuiModulesManager.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/TDlgBase.h"

using coreguitest::fixtureModules;
using coreguitest::logLinesWith;

namespace {
// Creators of the test program's own, outside every plug-in.
TDmNodeData* ownNodeData(TComponent* owner, const KyString& nodeId, unsigned long devType,
                         unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node) {
    // Forwards to the core's creator, so the entry registered under type 901 points to code
    // outside every plug-in.
    return TDmNodeData::create(owner, nodeId, devType, onlineState, node);
}
TFrame* ownFrame(TComponent*) {
    // Only this function's address matters to the view factory's checks.
    return nullptr;
}

// Whether the process has the shared object open (without opening it).
bool isOpen(const KyString& path) {
    // With RTLD_NOLOAD, dlopen returns a handle only if the object is already loaded, and that
    // handle adds a reference, so it is closed again.
    void* h = dlopen(path.qt().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}
}  // namespace

TEST(KyCoreGuiModulesManager, RecordsOnlyPluginsWhoseRegisterFunctionRanAndLogsEachFailure) {
    const KyString dir = fixtureModules() + "/";
    // The log is emptied so the line counts below cover only this load.
    KyLog::entriesClear();
    // Cleared so that only this load can set the fixture's loaded flag.
    unsetenv("TROVIK_FIXTURE_NOEXPORT_LOADED");
    KyCoreGuiModulesManager mgr;
    mgr.enumerateAndRegister(fixtureModules());

    // Only the good plug-in is recorded, with the folder's path.
    EXPECT_EQ(mgr.modulesGet(), KyStringArray({dir + "good_plg.so"}));
    // Type 900 is now served by the plug-in's creator instead of the core's.
    EXPECT_NE(KyNodeDataFactory::creatorGet(900), &TDmNodeData::create);
    const auto* views = KyNodeDataViewFactory::instanceGet()->nodeGet(900);
    ASSERT_NE(views, nullptr);
    EXPECT_NE(views->creatorGet(KyNodeDataViewFlavour::flavourFull), nullptr);

    // Loaded, its initialiser ran, but not recorded: it stays open.
    EXPECT_STREQ(getenv("TROVIK_FIXTURE_NOEXPORT_LOADED"), "1");
    EXPECT_TRUE(isOpen(dir + "noexport_plg.so"));
    EXPECT_TRUE(isOpen(dir + "throw_plg.so"));
    // A shared object without the plug-in suffix is not opened at all.
    EXPECT_FALSE(isOpen(dir + "other.so"));

    // Each failing plug-in produces exactly one log line.
    for (const char* f : {"noexport_plg.so", "throw_plg.so", "broken_plg.so"})
        EXPECT_EQ(logLinesWith(f).size(), 1) << f;
    EXPECT_TRUE(logLinesWith("good_plg").isEmpty());
    EXPECT_TRUE(logLinesWith("fixture refuses to register").size() == 1);

    // The program's own entries are made before unloading, to show the unload leaves them alone.
    KyNodeDataFactory::registerDmNodeData(901, &ownNodeData);
    KyNodeDataViewFactory::instanceGet()->registerView(901, &ownFrame, nullptr, nullptr);
    mgr.unload();
    EXPECT_TRUE(mgr.isEmpty());
    // The closed plug-in's creators would point into unmapped code: every
    // table forgot them, and only them.
    for (unsigned long type : {900ul, 5ul}) {
        EXPECT_EQ(KyNodeDataFactory::creatorGet(type), &TDmNodeData::create) << type;
        EXPECT_EQ(KyNodeDataViewFactory::instanceGet()->nodeGet(type), nullptr) << type;
    }
    EXPECT_EQ(KyHyperModuleViewFactory::instanceGet()->configPaneCreate(nullptr, "Fixture"),
              nullptr);
    EXPECT_EQ(KyNodeDataFactory::creatorGet(901), &ownNodeData);
    EXPECT_NE(KyNodeDataViewFactory::instanceGet()->nodeGet(901), nullptr);

    // Loaded again, it registers afresh.
    mgr.enumerateAndRegister(fixtureModules());
    EXPECT_NE(KyNodeDataFactory::creatorGet(900), &TDmNodeData::create);
    mgr.unload();
    // The own entries are removed by their code address so that later tests see clean factories.
    KyNodeDataFactory::creatorsUnregister(
        [](const void* code) { return code == reinterpret_cast<const void*>(&ownNodeData); });
    KyNodeDataViewFactory::instanceGet()->creatorsUnregister(
        [](const void* code) { return code == reinterpret_cast<const void*>(&ownFrame); });
}

TEST(KyCoreGuiModulesManager, AMissingFolderLoadsNothing) {
    QTemporaryDir tmp;
    KyCoreGuiModulesManager mgr;
    // A folder that does not exist loads nothing and raises no exception.
    mgr.enumerateAndRegister(tmp.filePath("nowhere"));
    EXPECT_TRUE(mgr.isEmpty());
}

TEST(TDmCoreGui, FreesItsDialogsThenClosesEachPluginOnceAndKeepsItsImages) {
    TDmCoreGui::modulesPathOverride(fixtureModules());
    std::vector<KyString> closed;
    // The hook records each close and logs it, so the log shows the order of frees and closes.
    KyCoreGuiModulesManager::closeHookSet([&closed](const KyString& path) {
        closed.push_back(path);
        KyLog::info("closing " + path);
    });
    KyLog::entriesClear();
    auto gui = std::make_unique<TDmCoreGui>();
    // While it lives, the GUI core is reachable through DmCoreGui.
    EXPECT_EQ(DmCoreGui, gui.get());
    EXPECT_EQ(gui->modulesManagerGet().modulesGet().size(), 1u);

    // A prompt of the GUI core showing a pane of the plug-in.
    auto* dlg = new TDlgBase(gui.get());
    ASSERT_NE(KyHyperModuleViewFactory::instanceGet()->configPaneCreate(dlg, "Fixture"), nullptr);

    gui->uninit();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0].qt().endsWith("/good_plg.so"));
    QStringList order;
    for (const auto& e : KyLog::entriesGet())
        if (e.text.qt().contains("pane freed") || e.text.qt().startsWith("closing "))
            order << e.text.qt();
    // The pane is freed before its plug-in is closed, so no code of the plug-in runs after its
    // unmapping.
    EXPECT_EQ(order, QStringList({"good_plg: parameters pane freed", "closing " + closed[0].qt()}));
    // The image lists outlive the plug-ins.
    const int config = gui->imgsSmall_->indexOf("config");
    ASSERT_GE(config, 0);
    EXPECT_FALSE(gui->imgsSmall_->pixmapGet(config).isNull());

    // Destroying the core after uninit closes nothing further and clears the global pointer.
    gui.reset();
    EXPECT_EQ(closed.size(), 1u);
    EXPECT_EQ(DmCoreGui, nullptr);
    // The hook and the path override are reset for later tests.
    KyCoreGuiModulesManager::closeHookSet({});
    TDmCoreGui::modulesPathOverride({});
}
