// The busy message: it covers its window, swallows that window's input, runs
// its probe while the program keeps running, and may be hidden (or its window
// destroyed) from inside the probe.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore_gui/KyBusyMessage.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

// A window with one button that counts its clicks.
struct Window {
    Window() {
        w = new QWidget();
        w->resize(420, 220);
        auto* lay = new QVBoxLayout(w);
        btn = new QPushButton("Start", w);
        lay->addWidget(btn);
        lay->addWidget(new QLabel("Readings of the connected instruments", w));
        QObject::connect(btn, &QPushButton::clicked, [this] { ++clicks; });
        w->show();
        testutil::guiDrain();
    }
    ~Window() { delete w; }
    QWidget* w;
    QPushButton* btn;
    int clicks = 0;
};

struct Subscriber : KyEventSubscriber {
    Subscriber() : KyEventSubscriber("busyTest", 1000) {}
    void notify(KyEventIntf&) override { ++got; }
    int got = 0;
};

}  // namespace

TEST(BusyMessage, ProbeRunsAndTheProgramKeepsRunning) {
    Window win;
    KyBusyMessage busy(win.w);
    int probes = 0;
    busy.probeSet([&] { ++probes; });
    Subscriber sub;
    // A stand-in for the core's event pump.
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [] { KyEventDispatcher::process(); });
    pump.start(25);

    busy.showWaitable("Connecting to the instruments...", 0, 0);
    KyEventDispatcher::eventPost("busyTest", 1);
    // Every 250 ms: three within a second on an idle machine; the deadline
    // leaves room for a loaded one.
    EXPECT_EQ(KyBusyMessage::kProbeIntervalMs, 250);
    ASSERT_TRUE(testutil::waitFor([&] { return probes >= 3; }, 5000));
    EXPECT_TRUE(testutil::waitFor([&] { return sub.got == 1; }));

    QTest::mouseClick(win.btn, Qt::LeftButton);
    QTest::keyClick(win.btn, Qt::Key_Space);
    EXPECT_EQ(win.clicks, 0);

    const QImage img = testutil::screenshotSave(win.w, "kycore_gui", "busyMessage");
    ASSERT_NE(busy.overlayGet(), nullptr);
    EXPECT_EQ(busy.overlayGet()->geometry(), win.w->rect());
    EXPECT_EQ(busy.overlayGet()->findChild<QLabel*>("lblText_")->text(),
              "Connecting to the instruments...");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 200);

    busy.hide();
    testutil::guiDrain();
    EXPECT_FALSE(busy.isShown());
    EXPECT_EQ(busy.overlayGet(), nullptr);
    QTest::mouseClick(win.btn, Qt::LeftButton);
    EXPECT_EQ(win.clicks, 1);
}

TEST(BusyMessage, HideFromInsideTheProbe) {
    Window win;
    KyBusyMessage busy(win.w);
    int probes = 0;
    busy.probeSet([&] {
        if (++probes == 2) busy.hide();
    });
    busy.showWaitable("Saving...", 0, 0);
    ASSERT_TRUE(testutil::waitFor([&] { return !busy.isShown(); }));
    EXPECT_EQ(probes, 2);
    testutil::guiDrain();
    EXPECT_EQ(busy.overlayGet(), nullptr);
    QTest::mouseClick(win.btn, Qt::LeftButton);
    EXPECT_EQ(win.clicks, 1);
}

TEST(BusyMessage, WindowDestroyedFromInsideTheProbe) {
    auto* w = new QWidget();
    w->resize(200, 100);
    w->show();
    QPointer<QWidget> alive(w);
    auto* busy = new KyBusyMessage(w);
    QPointer<KyBusyMessage> busyAlive(busy);
    busy->probeSet([w] { delete w; });
    busy->showWaitable("Closing...", 0, 0);
    ASSERT_TRUE(testutil::waitFor([&] { return !alive; }));
    EXPECT_TRUE(busyAlive.isNull());
    testutil::guiDrain();
}
