// Hints: off suppresses every tool tip (status tips stay); on, they show in
// the manager's colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

#include "kycore_gui/KyHintManager.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

// Sends a tool-tip help event at (5, 5) in the widget, with its global position, so a tip is asked
// for without moving the mouse.
void toolTipAsk(QWidget* w) {
    const QPoint pos(5, 5);
    QHelpEvent e(QEvent::ToolTip, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(HintManager, OffShowsNoToolTipOnShowsOne) {
    QWidget win;
    auto* btn = new QPushButton("Save", &win);
    btn->setToolTip("Save the session");
    btn->setStatusTip("Saves the session to the database");
    win.show();
    testutil::guiDrain();

    KyHintManager hints;
    // 0xFFF5F5F5 read as alpha, red, green, blue gives 255, 245, 245, 245, which the later check
    // expects in the style sheet as "rgba(245, 245, 245, 255)".
    hints.fillColorSet(0xFFF5F5F5);
    hints.opacitySet(0.9);
    hints.enabledSet(false);
    toolTipAsk(btn);
    testutil::guiDrain();
    // With hints off the request must raise no tip, and the button's status tip must stay as it
    // was set.
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_EQ(btn->statusTip(), "Saves the session to the database");

    hints.enabledSet(true);
    toolTipAsk(btn);
    // Polled, because the tip may appear only after the help event has been handled.
    ASSERT_TRUE(testutil::waitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), "Save the session");
    EXPECT_TRUE(hints.styleSheetGet().contains("rgba(245, 245, 245, 255)"));
    EXPECT_TRUE(hints.styleSheetGet().contains("border: none"));
    hints.enabledSet(false);  // the shown one goes too (Qt fades it out)
    EXPECT_TRUE(testutil::waitFor([] { return !QToolTip::isVisible(); }));
}
