// The workspace view with the real core script: the branch list built from
// the branch events, the items' buttons and requests, the branch dialog's OK,
// the remove prompt, the drawer and the actions, and pictures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "coregui/shell/TDlgWsBranchConfig.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/KyWorkspaceViewBranchItem.h"
#include "coregui/views/TFmeWorkspaceBranchesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "coregui/views/TFmeWorkspaceViewBranchItem.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreSimFixture.h"
#include "widgets/KyBusySpinner.h"
#include "widgets/KyDrawer.h"

using namespace TrovikEvents;

namespace {

// Upper bound in milliseconds for every wait that depends on the worker thread: activeWait, the
// deactivation wait in TearDown and the activate-all test.
constexpr int kActiveMs = 15000;  // the worker opens the simulated line

// Each test gets a fresh GUI module, workspace view and branches list, plus a recorder of every
// WorkspaceRequest event the view posts, so tests check requests by reading what was posted rather
// than what the core did.
class WorkspaceViewTest : public coretest::CoreSimTest {
protected:
    // The modules path override is set before the base SetUp and the TDmCoreGui are constructed,
    // and cleared in TearDown only after gui is reset, so it covers their whole lifetime.
    void SetUp() override {
        TDmCoreGui::modulesPathOverride(modules.path());
        CoreSimTest::SetUp();
        gui = std::make_unique<TDmCoreGui>();
        // The simulated devices are plugged before the view exists, so lines like the meter's are
        // available to every branch a test adds.
        sim.plugAll();
        view = new TFmeWorkspaceView(&owner);
        view->resize(900, 600);
        // A short drawer animation keeps the waits on branchesShownGet brief; the drawer tests
        // wait for the move to finish rather than timing it.
        view->branchesDrawer_->durationSet(30);
        // The list is a child of the view and is destroyed with it in TearDown, not separately.
        list = view->branchesView_;
    }
    // All branches are stopped and the wait lets the worker finish before the view goes. The
    // wait's result is not checked, so a branch that stays active does not fail TearDown.
    void TearDown() override {
        core->branchesDeactivateAll();
        testutil::waitFor([&] { return !core->hasActiveBranches(); }, kActiveMs);
        // Queued events are handled while the view still exists, so none reach a deleted frame.
        drain();
        delete view;
        CoreSimTest::TearDown();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
    }
    // ASSERT_TRUE in a void helper only returns from drain on failure; the calling test goes on,
    // but the failure is recorded.
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }
    // A branch on the simulated meter's line, announced to the list.
    void branchAdd(const KyString& name, const KyString& descr = {}, bool p2p = true) {
        // The core adds the branch on the meter's line; the drain delivers the resulting Added
        // event, so the caller can read the new item at once.
        core->branchAdd(name, descr, masterOn("meter"), p2p, false);
        drain();
    }
    // Items are indexed in list order, which follows the order of the Added events (or the
    // workspace order on reload).
    KyWorkspaceViewBranchItem* item(int i) { return list->itemGet(i); }
    TFmeWorkspaceViewBranchItem* frame(int i) { return item(i)->frameGet(); }
    // Posts a branch event straight to the dispatcher, bypassing the core, to test how the list
    // reacts alone. The wsId argument lets a test address another workspace. The extra value
    // carries the event's data, as the tests use it: the new text for DescriptionChanged, the flag
    // for P2pSet, the old name for Renamed (name "B2", extra "B"), and a string array of errors
    // for Deactivated.
    void branchEvent(uint32_t id, const KyString& wsId, const KyString& name,
                     const KyVariant& extra = {}) {
        KyEventDispatcher::eventPost(WorkspaceBranch::category, id,
                                     WorkspaceBranch::payload(id, wsId, name, {}, extra));
        drain();
    }
    KyString wsId() { return core->ws().idGet(); }
    // Until the item shows the branch running (or stopped), from its events.
    bool activeWait(int i, bool active = true) {
        return testutil::waitFor(
            [&] {
                drain();
                return item(i)->activeGet() == active;
            },
            kActiveMs);
    }
    // Index in the shared medium image list, compared with an action's imageIndexGet to tell the
    // start picture from the stop picture.
    int medImage(const char* name) { return DmCoreGui->imgsMed_->indexOf(name); }
    // isVisibleTo(list) is used because the view is mostly never shown; plain isVisible would be
    // false in every such test.
    bool listShown() { return list->branchList_->isVisibleTo(list); }
    // Drains first so requests posted by queued work are recorded. It then returns them as (id,
    // payload) pairs and clears the recorder. Tests call it once before triggering an action to
    // discard earlier requests, so the next call sees only that action's requests.
    std::vector<std::pair<uint32_t, KyVariant>> requestsTake() {
        drain();
        std::vector<std::pair<uint32_t, KyVariant>> out;
        for (const auto& e : requests.entries) out.emplace_back(e.id, e.payload);
        requests.entries.clear();
        return out;
    }

    // Temporary modules directory; the end-to-end test also saves its workspace file here.
    QTemporaryDir modules;
    std::unique_ptr<TDmCoreGui> gui;
    TComponent owner;
    TFmeWorkspaceView* view = nullptr;
    TFmeWorkspaceBranchesView* list = nullptr;
    // Records only the WorkspaceRequest category, the requests the view sends to the core.
    coretest::EventRecorder requests{WorkspaceRequest::category};
};

}  // namespace

// The list tracks Added and Removed events for the current workspace id and ignores those of any
// other.
TEST_F(WorkspaceViewTest, BranchListFollowsAddedRemovedAndTheCurrentWorkspaceOnly) {
    // With no branch, the list is hidden and the placeholder text is shown instead.
    EXPECT_FALSE(listShown());
    EXPECT_TRUE(list->txtNoBranches_->isVisibleTo(list));
    EXPECT_EQ(list->txtNoBranches_->text(), "No workspace branches were created");

    branchAdd("B", "first <line>");
    ASSERT_EQ(list->itemCountGet(), 1);
    EXPECT_EQ(item(0)->nameGet(), "B");
    EXPECT_EQ(frame(0)->descrGet(), "first <line>");
    // The label escapes markup, so "<line>" appears as text rather than being parsed as a tag,
    // while descrGet keeps the raw string.
    EXPECT_EQ(frame(0)->txtDescr_->text(), "first &lt;line&gt;") << "shown as written";
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(list->txtNoBranches_->isVisibleTo(list));

    // Both events carry a foreign workspace id: neither the Added for "X" nor the Removed for "B"
    // touches the list, so the count stays 1.
    branchEvent(WorkspaceBranch::Added, "another workspace", "X");
    branchEvent(WorkspaceBranch::Removed, "another workspace", "B");
    EXPECT_EQ(list->itemCountGet(), 1);

    // This removal goes through the core, whose Removed event empties the list and brings the
    // placeholder back.
    core->branchRemove("B");
    drain();
    EXPECT_EQ(list->itemCountGet(), 0);
    EXPECT_FALSE(listShown());
    EXPECT_TRUE(list->txtNoBranches_->isVisibleTo(list));
}

TEST_F(WorkspaceViewTest, AReloadListsTheWorkspacesBranchesInOrderOrShowsTheText) {
    branchAdd("B1");
    branchAdd("B2");
    // onReloaded rebuilds the list from the workspace object in its stored order: B1 then B2.
    list->onReloaded(core->ws().impl());
    ASSERT_EQ(list->itemCountGet(), 2);
    EXPECT_EQ(item(0)->nameGet(), "B1");
    EXPECT_EQ(item(1)->nameGet(), "B2");

    // The QPointer becomes null when the frame is deleted, which shows that the reload frees
    // frames and does not just hide them.
    const QPointer<TFmeWorkspaceViewBranchItem> old = frame(0);
    // A workspaceReloading event for the current workspace clears all items, and the placeholder
    // shows until a reload refills the list.
    KyEventDispatcher::eventPost(Workspace::category, Workspace::workspaceReloading,
                                 Workspace::objectPayload(wsId(), core->ws().defaultWsObjectGet()));
    drain();
    EXPECT_TRUE(old.isNull()) << "the old items go with their frames";
    EXPECT_EQ(list->itemCountGet(), 0);
    EXPECT_TRUE(list->txtNoBranches_->isVisibleTo(list));
}

TEST_F(WorkspaceViewTest, ItemEventsChangeOnlyTheMatchingItem) {
    branchAdd("B");
    branchAdd("C", "c's");
    // All three changes target "B". The Renamed event comes last so the earlier events still find
    // the item by its old name.
    branchEvent(WorkspaceBranch::DescriptionChanged, wsId(), "B", "new text");
    branchEvent(WorkspaceBranch::P2pSet, wsId(), "B", false);
    branchEvent(WorkspaceBranch::Renamed, wsId(), "B2", "B");
    EXPECT_EQ(item(0)->nameGet(), "B2");
    EXPECT_EQ(frame(0)->descrGet(), "new text");
    EXPECT_FALSE(frame(0)->p2pGet());
    EXPECT_EQ(item(1)->nameGet(), "C");
    EXPECT_EQ(frame(1)->descrGet(), "c's");
    EXPECT_TRUE(frame(1)->p2pGet());

    // An Activated event for "C" marks only that item as running. It gets the stop picture and the
    // spinner, and its config and remove actions are disabled, while "B" keeps its config action.
    branchEvent(WorkspaceBranch::Activated, wsId(), "C");
    EXPECT_FALSE(item(0)->activeGet());
    EXPECT_TRUE(item(1)->activeGet());
    EXPECT_EQ(frame(1)->actBranchActivate_->imageIndexGet(), medImage("stop"));
    EXPECT_TRUE(frame(1)->aniActivity_->isVisibleTo(frame(1)));
    EXPECT_TRUE(frame(1)->aniActivity_->isAnimating());
    EXPECT_FALSE(frame(1)->actBranchConfig_->isEnabled());
    EXPECT_FALSE(frame(1)->actBranchRemove_->isEnabled());
    EXPECT_TRUE(frame(0)->actBranchConfig_->isEnabled());

    // The Trovik recorder and the log mark are taken just before the event, so only entries caused
    // by the Deactivated event are counted.
    coretest::EventRecorder trovik(Trovik::category);
    const size_t logBefore = KyLog::entriesGet().size();
    // The error array is joined with "; " into exactly one error log entry ("a; b") and also
    // re-posted unchanged as a trovikBranchErrors event.
    branchEvent(WorkspaceBranch::Deactivated, wsId(), "C", KyVariant(KyStringArray{"a", "b"}));
    EXPECT_FALSE(item(1)->activeGet());
    EXPECT_EQ(frame(1)->actBranchActivate_->imageIndexGet(), medImage("start"));
    EXPECT_FALSE(frame(1)->aniActivity_->isVisibleTo(frame(1)));
    EXPECT_FALSE(frame(1)->aniActivity_->isAnimating());
    EXPECT_TRUE(frame(1)->actBranchConfig_->isEnabled());
    const auto log = KyLog::entriesGet();
    int errors = 0;
    for (size_t i = logBefore; i < log.size(); ++i)
        errors += log[i].level == KyLog::Error && log[i].text == "a; b";
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(trovik.countOf(Trovik::category, Trovik::trovikBranchErrors), 1);
    EXPECT_EQ(trovik.entries[0].payload.asStringArray(), (KyStringArray{"a", "b"}));
}

// Triggering only posts a request whose payload is [workspace id, branch name]. The item turns
// active later, from the core's Activated event, which is why activeWait is needed.
TEST_F(WorkspaceViewTest, ActivatePostsTheActivationThenTheDeactivationOnceActive) {
    branchAdd("B");
    requestsTake();
    frame(0)->actBranchActivate_->trigger();
    auto got = requestsTake();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchActivate);
    EXPECT_EQ(got[0].second.asStringArray(), (KyStringArray{wsId(), "B"}));
    ASSERT_TRUE(activeWait(0));
    EXPECT_EQ(frame(0)->actBranchActivate_->imageIndexGet(), medImage("stop"));

    requestsTake();
    // On a running item the same action now posts the deactivation request instead.
    frame(0)->actBranchActivate_->trigger();
    got = requestsTake();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchDeactivate);
    ASSERT_TRUE(activeWait(0, false));
}

TEST_F(WorkspaceViewTest, BranchDialogOkPostsExactlyTheRequestsOfWhatChanged) {
    using Fill = std::function<void(TDlgWsBranchConfig&)>;
    // Each case lists the request ids expected from one OK, in posting order. "no change" still
    // posts the single id 5.
    struct Case {
        const char* what;
        Fill fill;
        std::vector<uint32_t> ids;
    };
    const std::vector<Case> cases = {
        {"no change", [](TDlgWsBranchConfig&) {}, {5}},
        {"peer-to-peer", [](TDlgWsBranchConfig& d) { d.p2pSet(false); }, {5, 11}},
        {"description", [](TDlgWsBranchConfig& d) { d.descrSet("other"); }, {2, 5}},
        // Last: the branch starts at once (its line is there).
        {"auto-start", [](TDlgWsBranchConfig& d) { d.autostartSet(true); }, {5, 10}},
    };
    branchAdd("B", "d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh responder per case keeps one case's answer from serving the next dialog. The
        // callback also checks that the previous case's reset left the name and auto-start as
        // stored.
        testutil::DlgResponder responder;
        responder.answerSet("TDlgWsBranchConfig", TDlgBase::mrOk, [&](TDlgBase& d) {
            auto& dlg = dynamic_cast<TDlgWsBranchConfig&>(d);
            EXPECT_EQ(dlg.nameGet(), "B");
            EXPECT_FALSE(dlg.autostartGet());
            c.fill(dlg);
        });
        requestsTake();
        frame(0)->actBranchConfig_->trigger();
        const auto got = requestsTake();
        ASSERT_EQ(got.size(), c.ids.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.ids[i]);
            EXPECT_EQ(WorkspaceRequest::workspaceIdOf(got[i].second), wsId());
            EXPECT_EQ(WorkspaceRequest::branchNameOf(got[i].second), "B");
        }
        // Picks the position of id 5 in the expected list: 0 when it comes first, 1 for the
        // description case {2, 5}. That request's value must be an object.
        EXPECT_TRUE(WorkspaceRequest::valueOf(got[c.ids[0] == 5 ? 0 : 1].second).isObject())
            << "the configured master";
        // Back to the stored values for the next case.
        branchEvent(WorkspaceBranch::P2pSet, wsId(), "B", core->ws().branchP2pGet("B"));
        KyEventDispatcher::eventPost(WorkspaceRequest::category,
                                     WorkspaceRequest::workspaceRequestBranchAutoStartSet,
                                     WorkspaceRequest::payload(wsId(), "B", false));
        KyEventDispatcher::eventPost(WorkspaceRequest::category,
                                     WorkspaceRequest::workspaceRequestBranchDescriptionSet,
                                     WorkspaceRequest::payload(wsId(), "B", "d"));
        drain();
    }
}

TEST_F(WorkspaceViewTest, ARenameInTheDialogShowsAtOnceAndARefusedOnePostsNothing) {
    branchAdd("B");
    branchAdd("Taken");
    testutil::DlgResponder responder;
    KyString shownWhenPosted;
    // The thrower runs as each request is recorded, here during requestsTake's drain. It keeps the
    // name the item shows at the first request.
    requests.thrower = [&](const coretest::EventRecorder::Entry&) {
        if (shownWhenPosted.isEmpty()) shownWhenPosted = item(0)->nameGet();
    };
    responder.answerSet("TDlgWsBranchConfig", TDlgBase::mrOk,
                        [](TDlgBase& d) { dynamic_cast<TDlgWsBranchConfig&>(d).nameSet("C"); });
    requestsTake();
    frame(0)->actBranchConfig_->trigger();
    auto got = requestsTake();
    ASSERT_EQ(got.size(), 1u);
    // A rename posts no separate request. The single request carries the new name "C", and the
    // core already lists "C", so the rename was applied before posting.
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchIoMasterSet);
    EXPECT_EQ(WorkspaceRequest::branchNameOf(got[0].second), "C");
    EXPECT_EQ(shownWhenPosted, "C");
    EXPECT_EQ(item(0)->nameGet(), "C") << "the later Renamed event changed nothing";
    EXPECT_EQ(core->ws().branchNamesGet(), (KyStringArray{"C", "Taken"}));
    requests.thrower = {};

    responder.answerSet("TDlgWsBranchConfig", TDlgBase::mrOk,
                        [](TDlgBase& d) { dynamic_cast<TDlgWsBranchConfig&>(d).nameSet("Taken"); });
    // Cleared so the count below covers only this second trigger: the config dialog, then the
    // prompt.
    responder.entries.clear();
    frame(0)->actBranchConfig_->trigger();
    got = requestsTake();
    // "Taken" belongs to another branch. The refused rename posts nothing and shows an error
    // prompt, and the item keeps "C".
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(item(0)->nameGet(), "C");
    ASSERT_EQ(responder.entries.size(), 2u);
    EXPECT_EQ(responder.entries[1].className, "TDlgUserPrompt") << "the error box";
}

TEST_F(WorkspaceViewTest, RemoveAsksAndPostsTheRemovalTheItemStaysUntilRemoved) {
    branchAdd("B");
    // Every dialog is cancelled by default, so the first trigger stops at the confirmation prompt.
    testutil::DlgResponder responder(TDlgBase::mrCancel);
    requestsTake();
    frame(0)->actBranchRemove_->trigger();
    EXPECT_TRUE(requestsTake().empty());
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].caption, "Remove communication branch");
    EXPECT_EQ(responder.entries[0].message, "Do you want to delete workspace branch 'B'?");

    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
    frame(0)->actBranchRemove_->trigger();
    // Only the recorder sees the request: the item stays until Removed comes.
    requests.thrower = [&](const coretest::EventRecorder::Entry&) {
        EXPECT_EQ(list->itemCountGet(), 1);
    };
    const auto got = requestsTake();
    requests.thrower = {};
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchRemove);
    EXPECT_EQ(got[0].second.asStringArray(), (KyStringArray{wsId(), "B"}));
    EXPECT_EQ(list->itemCountGet(), 0) << "gone once the script removed it";
}

TEST_F(WorkspaceViewTest, DrawerPausesTheMaintenanceAndTheToggleFollowsIt) {
    // Turning auto-create on and continuing starts the maintenance thread; the assertion confirms
    // it is running before the drawer moves.
    core->autoCreateBranchesSet(true);
    core->branchesAutoCreateContinue();
    ASSERT_NE(core->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    int stateWhenMoving = -1;
    // Records the maintenance state at the moment the drawer starts to show, to prove it is paused
    // before the drawer moves.
    QObject::connect(view->branchesDrawer_, &KyDrawer::startShowing,
                     [&] { stateWhenMoving = core->branchAutoMaintainGet().stateGet(); });
    view->show();
    KyAction* toggle = view->actViewBranchesToggle_;
    EXPECT_EQ(toggle->text(), "Show branches");
    toggle->trigger();
    EXPECT_EQ(stateWhenMoving, KyThread::Idle);
    EXPECT_TRUE(view->drawerMovingGet());
    // acts_->update() recomputes the actions' enabled states; without it isEnabled would reflect
    // the state before the drawer started moving.
    view->acts_->update();
    EXPECT_FALSE(toggle->isEnabled());
    ASSERT_TRUE(testutil::waitFor([&] { return view->branchesShownGet(); }));
    view->acts_->update();
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(toggle->text(), "Hide branches");
    EXPECT_EQ(toggle->imageIndexGet(), DmCoreGui->imgsSmall_->indexOf("drawerHide"));
    // The open drawer has a fixed width of 357 and takes the full height of the contents layout.
    EXPECT_EQ(view->branchesDrawer_->width(), 357);
    EXPECT_EQ(view->branchesDrawer_->height(), view->layContents_->height());

    toggle->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return !view->branchesShownGet(); }));
    EXPECT_EQ(toggle->text(), "Show branches");
    EXPECT_EQ(toggle->imageIndexGet(), DmCoreGui->imgsSmall_->indexOf("drawerShow"));
    EXPECT_FALSE(view->branchesDrawer_->isVisible());
    EXPECT_NE(core->branchAutoMaintainGet().stateGet(), KyThread::Idle) << "continued";

    // With the setting off, showing and hiding the drawer must not restart maintenance, so it
    // stays Idle.
    core->autoCreateBranchesSet(false);
    view->branchesVisibleSet(true, false);
    ASSERT_TRUE(testutil::waitFor([&] { return view->branchesShownGet(); }));
    view->branchesVisibleSet(false, false);
    ASSERT_TRUE(testutil::waitFor([&] { return !view->branchesShownGet(); }));
    EXPECT_EQ(core->branchAutoMaintainGet().stateGet(), KyThread::Idle) << "setting off";
}

TEST_F(WorkspaceViewTest, ActionsAreEnabledByBranchesActivityTypesAndMode) {
    // Each check updates the action list first, since enabled states are only computed on update.
    const auto enabled = [&](KyAction* a) {
        view->acts_->update();
        return a->isEnabled();
    };
    EXPECT_FALSE(enabled(view->actActionsBranchesActivateAll_));
    EXPECT_FALSE(enabled(view->actActionsBranchesDeactivateAll_));
    EXPECT_FALSE(enabled(view->actEditHypermodulesNew_)) << "no hyper-module type registered";
    EXPECT_FALSE(enabled(view->actViewTileCtlsClose_)) << "mode 0";
    EXPECT_FALSE(view->actEditModulesNew_->isVisible());
    // One branch enables activate-all, and deactivate-all stays off until some branch is active.
    branchAdd("B");
    EXPECT_TRUE(enabled(view->actActionsBranchesActivateAll_));
    EXPECT_FALSE(enabled(view->actActionsBranchesDeactivateAll_));
    view->actActionsBranchesActivateAll_->trigger();
    ASSERT_TRUE(testutil::waitFor(
        [&] {
            drain();
            return core->hasActiveBranches();
        },
        kActiveMs));
    EXPECT_TRUE(enabled(view->actActionsBranchesDeactivateAll_));
}

TEST_F(WorkspaceViewTest, MenuHasTheNamedTopItemsTagsAndLockedSubItems) {
    struct Leaf {
        const char* name;
        KyAction* action;
        int tag;
    };
    const std::vector<Leaf> leaves = {
        {"mnuEditSessionsNew_", view->actEditSessionsNew_, 0},
        {"mnuEditSessionsBrowse_", view->actEditSessionsBrowse_, 0},
        {"mnuEditModulesNew_", view->actEditModulesNew_, 0},
        {"mnuEditHypermodulesNew_", view->actEditHypermodulesNew_, 2},
        {"mnuEditBranchesNew_", view->actEditBranchesNew_, 2},
        {"mnuActionsBranchesActivateAll_", view->actActionsBranchesActivateAll_, 3},
        {"mnuActionsBranchesDeactivateAll_", view->actActionsBranchesDeactivateAll_, 3},
        {"mnuViewBranchesToggle_", view->actViewBranchesToggle_, 1},
    };
    QStringList top;
    // Top-level entries are compared by object name, in menu order.
    for (QAction* a : view->mnu_->actions()) top << a->objectName();
    EXPECT_EQ(top, (QStringList{"mnuEdit_", "mnuActions_", "mnuView_"}));
    for (const Leaf& l : leaves) {
        SCOPED_TRACE(l.name);
        // Each leaf is looked up by object name anywhere under the menu and must be bound to its
        // action, carry its tag and be locked.
        auto* item = view->mnu_->findChild<KyMenuItem*>(l.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->actionGet(), l.action);
        EXPECT_EQ(item->tagGet(), l.tag);
        EXPECT_TRUE(item->lockedGet());
    }
    auto* edit = view->mnu_->findChild<KyMenuItem*>("mnuEdit_");
    ASSERT_NE(edit->menu(), nullptr);
    QStringList editItems;
    for (QAction* a : edit->menu()->actions()) editItems << a->text();
    EXPECT_EQ(editItems, (QStringList{"Sessions", "Modules", "Branches"}));
}

TEST_F(WorkspaceViewTest, NewBranchProposesTheDefaultNameAndOkRequestsTheBranch) {
    testutil::DlgResponder responder;
    responder.answerSet("TDlgWsBranchConfig", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgWsBranchConfig&>(d);
        // With no branches yet the dialog proposes "Branch 0" and uses the create caption.
        EXPECT_EQ(dlg.nameGet(), "Branch 0");
        EXPECT_EQ(dlg.captionGet(), "Create Workspace branch");
        dlg.descrSet("by hand");
        dlg.autostartSet(false);
        // The port is set on the dialog's reflected form to the meter's link; the request then
        // carries a master object.
        dlg.paneGet()->formGet()->valueSet("port", linkOf("meter"));
    });
    requestsTake();
    view->actEditBranchesNew_->trigger();
    const auto got = requestsTake();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchAdd);
    const KyVariant& p = got[0].second;
    EXPECT_EQ(WorkspaceRequest::workspaceIdOf(p), wsId());
    EXPECT_EQ(WorkspaceRequest::branchNameOf(p), "Branch 0");
    EXPECT_EQ(WorkspaceRequest::valueOf(p).asString(), "by hand");
    EXPECT_TRUE(WorkspaceRequest::ioMasterOf(p).isObject());
    // P2P was not touched in the dialog, so the request carries its default, true.
    EXPECT_TRUE(WorkspaceRequest::p2pOf(p));
    EXPECT_FALSE(WorkspaceRequest::autoStartOf(p));
    // The item exists after requestsTake alone because its drain also lets the core handle the add
    // request and post Added.
    ASSERT_EQ(list->itemCountGet(), 1);
    EXPECT_EQ(item(0)->nameGet(), "Branch 0");
    EXPECT_EQ(frame(0)->descrGet(), "by hand");
}

TEST_F(WorkspaceViewTest, ScreenshotsOfTheOpenDrawerAndTheBranchDialog) {
    // The second branch is added with P2P off and a description with markup, to show escaping in
    // the picture.
    branchAdd("Meter line", "The simulated light meter");
    branchAdd("Spare line", "Not <b>active</b>", false);
    frame(0)->actBranchActivate_->trigger();
    ASSERT_TRUE(activeWait(0));
    view->show();
    view->actViewBranchesToggle_->trigger();
    ASSERT_TRUE(testutil::waitFor([&] { return view->branchesShownGet(); }));
    // Painting delivers the list's pending resize; the items then fit its width.
    view->grab();
    drain();
    const QImage img = testutil::screenshotSave(view, "workspace", "branches_drawer");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 1000);
    EXPECT_EQ(frame(0)->txtName_->text(), "Meter line");
    EXPECT_EQ(frame(1)->txtDescr_->text(), "Not &lt;b&gt;active&lt;/b&gt;");
    EXPECT_TRUE(frame(0)->aniActivity_->isVisibleTo(frame(0)));
    EXPECT_FALSE(frame(1)->aniActivity_->isVisibleTo(frame(1)));
    EXPECT_GT(frame(0)->width(), 340) << "as wide as the list";
    // The running branch's config button is disabled; the stopped one's is not.
    EXPECT_FALSE(frame(0)->btnConfig_->isEnabled());
    EXPECT_TRUE(frame(1)->btnConfig_->isEnabled());

    // The edit dialog is built directly and filled from the second branch's stored values, then
    // only hidden at the end rather than run modally.
    TDlgWsBranchConfig* dlg = TDlgWsBranchConfig::edit(frame(1));
    dlg->nameSet(item(1)->nameGet());
    dlg->descrSet(frame(1)->descrGet());
    dlg->masterSet(core->ws().branchIoMasterGet("Spare line").asIntf<KyRpcMasterIntf>());
    drain();
    const QImage shot = testutil::screenshotSave(dlg, "workspace", "branch_dialog");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 1000);
    EXPECT_EQ(dlg->edName_->text(), "Spare line");
    EXPECT_EQ(dlg->lblDescr_->text(), "Branch description");
    EXPECT_EQ(dlg->cbxP2P_->text(), "Peer to peer branch mode");
    dlg->hide();
}

// End to end: a branch made through the prompt on the simulator's line runs;
// loading another workspace file gives the list of that file, and nothing the
// views hold keeps the old workspace object, so its running branch goes and
// frees the line.
TEST_F(WorkspaceViewTest, ANewBranchRunsAndALoadLeavesNothingOfTheOldWorkspace) {
    // The file lives in the temporary modules directory, so it goes with the fixture.
    const QString other = modules.filePath("other.tvws");
    branchAdd("Saved", "from the file");
    // Saving before the removal means the file holds "Saved" while the current workspace ends up
    // empty.
    core->workspaceSave(other);
    core->branchRemove("Saved");
    drain();
    ASSERT_EQ(list->itemCountGet(), 0);

    testutil::DlgResponder responder;
    responder.answerSet("TDlgWsBranchConfig", TDlgBase::mrOk, [&](TDlgBase& d) {
        auto& dlg = dynamic_cast<TDlgWsBranchConfig&>(d);
        EXPECT_EQ(dlg.nameGet(), "Branch 0");
        dlg.paneGet()->formGet()->valueSet("port", linkOf("meter"));
    });
    requestsTake();
    view->actEditBranchesNew_->trigger();
    const auto got = requestsTake();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, WorkspaceRequest::workspaceRequestBranchAdd);
    // The add request's payload has six entries.
    EXPECT_EQ(got[0].second.count(), 6u);
    // Unlike the previous test, auto-start is left at its default here, so the new branch starts
    // and activeWait can succeed.
    EXPECT_TRUE(WorkspaceRequest::autoStartOf(got[0].second));
    ASSERT_EQ(list->itemCountGet(), 1);
    EXPECT_EQ(item(0)->nameGet(), "Branch 0");
    ASSERT_TRUE(activeWait(0));
    EXPECT_EQ(frame(0)->actBranchActivate_->imageIndexGet(), medImage("stop"));

    // A weak reference does not keep the object alive and reads empty once it is destroyed.
    const KyVariant oldWs = KyVariant::weak(core->ws().impl().asObject().get());
    // Recorded payloads would keep the old workspace alive.
    events.entries.clear();
    requests.entries.clear();
    core->workspaceLoad(other);
    drain();
    ASSERT_EQ(list->itemCountGet(), 1);
    EXPECT_EQ(item(0)->nameGet(), "Saved");
    EXPECT_EQ(frame(0)->descrGet(), "from the file");
    EXPECT_FALSE(item(0)->activeGet());
    EXPECT_TRUE(oldWs.isEmpty()) << "the old workspace object is gone";

    // Opening a UART channel on the meter's link succeeds only if nothing still holds that line,
    // so the old running branch must be gone.
    auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(channel).propertySet("port", linkOf("meter"));
    EXPECT_TRUE(channel->open()) << channel->lastErrorGet().toStdString();
    channel->close();
}

TEST_F(WorkspaceViewTest, NewSessionOpensTheSessionPrompt) {
    // The responder cancels, so only the kind of dialog opened is checked.
    testutil::DlgResponder responder(TDlgBase::mrCancel);
    view->actEditSessionsNew_->trigger();
    drain();
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].className, "TDlgSessionEdit");
}
