// The branch dialog: the peer-to-peer box follows the channel class of its own
// pane only, and the dialog's height follows the pane.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>

#include "coregui/shell/TDlgWsBranchConfig.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycore/FmeReflectedClassConfigPane.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/TDataModule.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"
#include "tests/common/GuiUtil.h"
#include "tests/kycomm_gui/TestChannelP2p.h"

namespace {

// The class names serve as item data in the pane's class combo box. classChoose looks them up by
// that data, so a class the pane does not list fails the assertion there.
const KyString kUart = KyChannelIoUart::classNameGetStatic();
const KyString kP2p = TestChannelP2p::classNameGetStatic();

// Runs the dispatcher until process() reports nothing more to do. Handlers queued by a selection
// or by a dialog's creation have then run before the test checks any state.
void eventsDeliver() {
    while (KyEventDispatcher::process()) {
    }
}

// Selects the class as a user would, through the pane's own combo box. It then delivers the queued
// events, so the dialog has reacted to the pane's change before the caller looks.
void classChoose(TDlgWsBranchConfig& dlg, const KyString& className) {
    QComboBox* cbx = dlg.paneGet()->cbxClass_;
    const int index = cbx->findData(className.qt());
    ASSERT_GE(index, 0) << className.toStdString();
    cbx->setCurrentIndex(index);
    eventsDeliver();
}

class BranchDialog : public ::testing::Test {
protected:
    // Opens the dialog with edit() on a fresh owner and delivers its queued events. The first test
    // relies on add() on that same owner returning this very dialog.
    void SetUp() override {
        dlg = TDlgWsBranchConfig::edit(&owner);
        eventsDeliver();
    }
    TDataModule owner;
    TDlgWsBranchConfig* dlg = nullptr;
};

}  // namespace

TEST_F(BranchDialog, FoundAgainAmongItsOwnersComponentsWithTheCaptionOfTheCall) {
    EXPECT_EQ(dlg->captionGet(), "Configure Workspace branch");
    // add() on the same owner hands back the existing dialog rather than a new one. It only
    // changes the caption and switches autostart and peer-to-peer on.
    TDlgWsBranchConfig* again = TDlgWsBranchConfig::add(&owner);
    EXPECT_EQ(again, dlg);
    EXPECT_EQ(again->captionGet(), "Create Workspace branch");
    EXPECT_TRUE(again->autostartGet());
    EXPECT_TRUE(again->p2pGet());
}

TEST_F(BranchDialog, AChannelClassDeclaringP2pLocksTheBoxOnAndAnotherFreesIt) {
    dlg->p2pSet(false);
    classChoose(*dlg, kP2p);
    EXPECT_TRUE(dlg->p2pGet());
    EXPECT_FALSE(dlg->cbxP2P_->isEnabled());

    // While a class that declares peer-to-peer keeps the box disabled, p2pSet(false) is ignored
    // and the box stays checked.
    dlg->p2pSet(false);  // locked: no change
    EXPECT_TRUE(dlg->p2pGet());

    classChoose(*dlg, kUart);
    EXPECT_TRUE(dlg->cbxP2P_->isEnabled());
    EXPECT_TRUE(dlg->p2pGet()) << "the box keeps its state";
    dlg->p2pSet(false);
    EXPECT_FALSE(dlg->p2pGet());
}

TEST_F(BranchDialog, AnotherDialogsPaneEventIsNotHandled) {
    TDataModule otherOwner;
    // A second dialog on its own owner, with its own pane. Choosing a class there must leave dlg's
    // box enabled and unchecked, so dlg ignores events from panes other than its own.
    TDlgWsBranchConfig* other = TDlgWsBranchConfig::edit(&otherOwner);
    eventsDeliver();
    ASSERT_NE(other, dlg);
    dlg->p2pSet(false);
    classChoose(*other, kP2p);
    EXPECT_FALSE(other->cbxP2P_->isEnabled());
    EXPECT_TRUE(dlg->cbxP2P_->isEnabled());
    EXPECT_FALSE(dlg->p2pGet());
}

TEST_F(BranchDialog, ClientHeightIsButtonBarGridAndPaneNeverBelowTheMinimum) {
    const QMargins m = dlg->layout()->contentsMargins();
    const auto clientHeight = [&] { return dlg->height() - m.top() - m.bottom(); };
    const int minClient = dlg->minimumHeight() - m.top() - m.bottom();
    // The branch controls take at least six rows, so the sums below are checked with a non-trivial
    // middle term.
    ASSERT_GT(dlg->branchCtlsHeightGet(), 6 * TDlgWsBranchConfig::kRowHeight - 1);

    // The client height is the button bar, plus the branch controls, plus the pane's reported
    // height. Going from 240 to 120 shrinks the dialog by exactly 120.
    emit dlg->paneGet()->contentSizeChanged(300, 240);
    EXPECT_EQ(clientHeight(), dlg->buttonBarHeightGet() + dlg->branchCtlsHeightGet() + 240);
    emit dlg->paneGet()->contentSizeChanged(300, 120);
    EXPECT_EQ(clientHeight(), dlg->buttonBarHeightGet() + dlg->branchCtlsHeightGet() + 120);

    // Raises the minimum 100 px above the current height, then reports a pane only 10 px high. The
    // sum falls below the minimum, so the dialog stops at the minimum rather than shrinking
    // further.
    dlg->setMinimumHeight(dlg->height() + 100);
    emit dlg->paneGet()->contentSizeChanged(300, 10);
    EXPECT_EQ(dlg->height(), dlg->minimumHeight());
    EXPECT_GE(clientHeight(), minClient);
}
