// A window put back into its screen's available area.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "kycore_gui/KyUtilities.h"
#include "tests/common/GuiUtil.h"

TEST(FormPositionFix, WindowComesBackIntoTheScreen) {
    // The windows are checked against the primary screen's available area, and the rectangles in
    // each case are built from its coordinates, so every case is relative to that one screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect geometry;  // x, y, width, height before the fix
        bool moves;
    };
    const Case cases[] = {
        {"inside stays", {area.x() + 10, area.y() + 10, 200, 100}, false},
        {"off to the left and top", {area.x() - 150, area.y() - 80, 200, 100}, true},
        {"far off to the right and bottom", {area.right() + 500, area.bottom() + 500, 200, 100}, true},
        {"larger than the screen", {area.x(), area.y(), area.width() + 400, area.height() + 300},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.setGeometry(c.geometry);
        w.show();
        testutil::guiDrain();
        // The top-left is taken from the frame geometry after the events have drained, so it is
        // where the window manager actually put the window, decorations included.
        const QPoint before = w.frameGeometry().topLeft();
        KyUtilities::formPositionFix(&w);
        testutil::guiDrain();
        EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << ","
                                                       << w.frameGeometry().y();
        // Only the case that starts inside asserts an unchanged position; every other case just
        // has to end inside the area.
        if (!c.moves) {
            EXPECT_EQ(w.frameGeometry().topLeft(), before);
        }
    }
}
