/*
 * Tests the interactive menu: first the geometry functions on their own (choice size, placement of
 * the layer of choices, ring and highlight rectangles, painter angles and hit testing), then the
 * widget under mouse, gesture and touch input. The widget tests drive a 50 by 50 menu in a 300 by
 * 300 window with shortened durations. A press over the icon released early is a short click. A
 * hold shows the ring and then the layer of choices, and a release over a choice is a long click
 * that reports its hot item. Releases elsewhere, other buttons and modifier keys report nothing.
 * expectIdle checks that the ring, layer, choices, band and highlight are gone and tracking has
 * stopped.
 */
#include <gtest/gtest.h>

#include <QGesture>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>
#include <numbers>

#include "coregui/views/KyInteractiveMenuGeometry.h"
#include "coregui/views/TFmeInteractiveMenu.h"
#include "kycore_gui/KyArc.h"
#include "kycore_gui/KyControl.h"
#include "tests/common/TestUtil.h"

namespace G = KyInteractiveMenuGeometry;

namespace {

// Lets the layer's radian values be compared with angles written in degrees.
qreal degrees(qreal radians) {
    return radians * 180 / std::numbers::pi;
}

}  // namespace

TEST(InteractiveMenuGeometry, ChoicesFanOutAlongTheBandOfAFiftyPixelMenu) {
    const qreal side = G::choiceSideGet(50);
    EXPECT_NEAR(side, 16.67, 0.005);
    // A 30-pixel menu still gets a side of 16, more than a third of 30.
    EXPECT_EQ(G::choiceSideGet(30), 16);

    // The band's 228-pixel square is 114 on each side of the menu's origin; the corners below lie
    // at positive x and y, so the layer opens down and to the right.
    const G::Layer three = G::layerGet(50, side, 32, 10, true);
    EXPECT_DOUBLE_EQ(three.radius, 98);
    EXPECT_NEAR(degrees(three.step), 15.64, 0.005);
    EXPECT_EQ(three.band, QRectF(-114, -114, 228, 228));
    // The band starts half a step out (15.64 / 2 = 7.82°) and sweeps two steps (2 × 15.64 =
    // 31.28°), one step from each choice's centre to the next.
    EXPECT_NEAR(three.bandStart, 7.82, 0.005);
    EXPECT_NEAR(three.bandSweep, 31.28, 0.005);
    const QPointF corners[] = {{88.76, 5.00}, {81.57, 30.68}, {67.72, 53.47}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(three.choices[i].x(), corners[i].x(), 0.005) << i;
        EXPECT_NEAR(three.choices[i].y(), corners[i].y(), 0.005) << i;
        EXPECT_NEAR(three.choices[i].width(), 16.67, 0.005) << i;
        EXPECT_NEAR(three.choices[i].height(), 16.67, 0.005) << i;
    }

    // Without the link choice the menu choice takes the second place.
    const G::Layer two = G::layerGet(50, side, 32, 10, false);
    EXPECT_TRUE(two.choices[1].isNull());
    EXPECT_EQ(two.choices[0], three.choices[0]);
    EXPECT_EQ(two.choices[2], three.choices[1]);
    EXPECT_NEAR(two.bandStart, 7.82, 0.005);
    EXPECT_NEAR(two.bandSweep, 15.64, 0.005);
}

TEST(InteractiveMenuGeometry, RingHighlightAndPainterAngles) {
    // A 60 by 40 control gets a 60-pixel square centred on (30, 20), so x = 30 − 30 = 0 and y = 20
    // − 30 = −10; the 50 by 50 control gets 70 centred on (25, 25).
    EXPECT_EQ(G::ringRectGet({50, 50}, 10), QRectF(-10, -10, 70, 70));
    EXPECT_EQ(G::ringRectGet({60, 40}, 10), QRectF(0, -10, 60, 60));
    const QRectF h = G::highlightRectGet({10, 20, 20, 20}, 10);
    // The highlight is as wide as the 20-pixel choice's diagonal plus 20, centred on the choice.
    EXPECT_NEAR(h.width(), 20 * std::numbers::sqrt2 + 20, 1e-9);
    EXPECT_EQ(h.center(), QPointF(20, 30));
    // Twelve o'clock, a full turn clockwise: QPainter counts the other way.
    EXPECT_EQ(KyArc::qtAnglesGet(-90, 360), std::pair(90 * 16, -360 * 16));
    // In sixteenths of a degree with the sign turned: 7.82 × 16 = 125.12 becomes −125 and 31.28 ×
    // 16 = 500.48 becomes −500.
    EXPECT_EQ(KyArc::qtAnglesGet(7.82, 31.28), std::pair(-125, -500));
}

TEST(InteractiveMenuGeometry, HotItemFollowsTheLayerAndTheEdges) {
    const G::Layer l = G::layerGet(50, G::choiceSideGet(50), 32, 10, true);
    const G::Layer noLink = G::layerGet(50, G::choiceSideGet(50), 32, 10, false);
    const QSizeF menu(50, 50);
    // shown tells whether the layer is up; p is in the menu's coordinates.
    struct Case {
        bool shown;
        const G::Layer* layer;
        QPointF p;
        G::HotItem item;
    } cases[] = {
        {false, &l, {0, 0}, G::hotIcon},
        {false, &l, {-0.00001, 49.99}, G::hotIcon},  // left edge within tolerance
        {false, &l, {50, 10}, G::hotNone},           // right edge excluded
        {false, &l, {10, 50}, G::hotNone},           // bottom edge excluded
        {false, &l, {-1, 10}, G::hotNone},
        {false, &l, l.choices[0].center(), G::hotNone},  // choices only with the layer
        {true, &l, {25, 25}, G::hotNone},                // the icon only without it
        {true, &l, l.choices[0].center(), G::hotLayout},
        {true, &l, l.choices[1].center(), G::hotLink},
        {true, &l, l.choices[2].center(), G::hotMenu},
        {true, &l, l.choices[2].topLeft(), G::hotMenu},
        {true, &l, l.choices[0].bottomRight(), G::hotNone},
        // On the radius, halfway between the first two choices.
        {true, &l, {98 * std::cos(l.step), 98 * std::sin(l.step)}, G::hotNone},
        {true, &noLink, l.choices[1].center(), G::hotMenu},
    };
    // The cases show the icon and each choice as half-open areas: the left and top edges count,
    // the right and bottom edges do not.
    for (const auto& c : cases)
        EXPECT_EQ(G::hotItemGet(c.shown, c.p, menu, c.layer->choices), c.item)
            << c.shown << " " << c.p.x() << "," << c.p.y();
}

namespace {

// A 50 by 50 menu in a window with room for its layer; short waits.
class InteractiveMenuTest : public ::testing::Test {
protected:
    // The window leaves room for the layer: 100 + 114 = 214 is within 300.
    void SetUp() override {
        TFmeInteractiveMenu::durationsOverride(30, 300);
        window.resize(300, 300);
        menu = new TFmeInteractiveMenu();
        KyControl::parentSet(menu, &window);
        menu->setGeometry(100, 100, 50, 50);
        // Both handlers only record, so each test can check how many short clicks came and which
        // items the long clicks reported.
        menu->onShortClick = [this](TFmeInteractiveMenu*) { ++shortClicks; };
        menu->onLongClick = [this](TFmeInteractiveMenu* m) {
            longItems.push_back(m->hotItemGet());
        };
        window.show();
    }
    // Puts back the durations changed in SetUp so that other tests run with unshortened waits.
    void TearDown() override { TFmeInteractiveMenu::durationsOverride(0, 0); }

    void press(QPoint at = {25, 25}, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(menu, b, mods, at);
    }
    // Mouse events take whole pixels, so a choice centre such as 97.1 is rounded.
    void moveTo(QPointF at) { QTest::mouseMove(menu, at.toPoint()); }
    void release(QPointF at = {25, 25}, Qt::MouseButton b = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = {}) {
        QTest::mouseRelease(menu, b, mods, at.toPoint());
    }
    // waitFor polls until the layer has appeared; false if it never does.
    bool layerShows() {
        return testutil::waitFor([this] { return menu->isLayerShown(); });
    }
    // Nothing of the press is left on screen.
    void expectIdle() {
        EXPECT_FALSE(menu->isRingShown());
        EXPECT_FALSE(menu->isLayerShown());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->choiceGet(i)->isHidden()) << i;
        EXPECT_TRUE(menu->bandGet()->isHidden());
        EXPECT_TRUE(menu->highlightGet()->isHidden());
        EXPECT_FALSE(menu->isTracking());
    }

    QWidget window;
    TFmeInteractiveMenu* menu = nullptr;
    int shortClicks = 0;
    std::vector<unsigned long> longItems;
};

// Counts how often a widget was shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // Counts Show events and returns false, so the widget still receives each event.
        shows += e->type() == QEvent::Show;
        return false;
    }
    int shows = 0;
};

}  // namespace

TEST_F(InteractiveMenuTest, AReleaseOverTheIconBeforeTheRingIsFullIsAShortClick) {
    // At once, before the wait for the ring ends.
    QTest::mouseClick(menu, Qt::LeftButton, {}, {25, 25});
    EXPECT_EQ(shortClicks, 1);
    expectIdle();

    // While the ring fills.
    press();
    ASSERT_TRUE(testutil::waitFor([this] { return menu->isRingShown(); }));
    // While the ring fills, the layer widget is already visible; a short click hides it again.
    EXPECT_TRUE(menu->layerWidgetGet()->isVisible());
    release();
    EXPECT_EQ(shortClicks, 2);
    EXPECT_TRUE(longItems.empty());
    expectIdle();
    EXPECT_FALSE(menu->layerWidgetGet()->isVisible());
}

TEST_F(InteractiveMenuTest, AReleaseOutsideTheControlDoesNothing) {
    press();
    // Released at (200, 10), outside the 50 by 50 control, before the ring appears.
    release({200, 10});
    press();
    ASSERT_TRUE(testutil::waitFor([this] { return menu->isRingShown(); }));
    // Moves outside the control while the ring shows, so the release there counts neither as a
    // short nor as a long click.
    moveTo({-20, 80});
    release({-20, 80});
    EXPECT_EQ(shortClicks, 0);
    EXPECT_TRUE(longItems.empty());
    expectIdle();
}

TEST_F(InteractiveMenuTest, AReleaseOverAChoiceIsALongClickWithItsItem) {
    struct Case {
        bool link;
        int choice;  // 0 layout, 1 link, 2 menu
        unsigned long item;
    } cases[] = {
        {false, 2, G::hotMenu},  {false, 0, G::hotLayout}, {true, 2, G::hotMenu},
        {true, 0, G::hotLayout}, {true, 1, G::hotLink},
    };
    for (const auto& c : cases) {
        longItems.clear();
        // Set before the press, so the layer for this case shows or hides the link choice.
        menu->linkChoiceShown = c.link;
        press();
        ASSERT_TRUE(layerShows()) << c.choice;
        EXPECT_EQ(menu->choiceGet(1)->isHidden(), !c.link);
        const QPointF at = menu->choiceRectGet(c.choice).center();
        moveTo(at);
        EXPECT_EQ(menu->hotItemGet(), c.item);
        // A hot choice also shows the highlight ring around it.
        EXPECT_TRUE(menu->highlightGet()->isVisible());
        release(at);
        EXPECT_EQ(longItems, std::vector<unsigned long>{c.item}) << c.link << c.choice;
        EXPECT_EQ(shortClicks, 0);
        expectIdle();
    }
}

TEST_F(InteractiveMenuTest, AReleaseBetweenChoicesOrOverTheIconWithTheLayerDoesNothing) {
    menu->linkChoiceShown = true;
    const qreal step = G::layerGet(50, G::choiceSideGet(50), 32, 10, true).step;
    // The first point lies on the radius halfway between the layout and link choices; the second
    // is the icon, which is not hot once the layer is up.
    for (QPointF at : {QPointF(98 * std::cos(step), 98 * std::sin(step)), QPointF(25, 25)}) {
        press();
        ASSERT_TRUE(layerShows());
        moveTo(at);
        EXPECT_EQ(menu->hotItemGet(), G::hotNone);
        EXPECT_TRUE(menu->highlightGet()->isHidden());
        release(at);
        expectIdle();
    }
    EXPECT_EQ(shortClicks, 0);
    EXPECT_TRUE(longItems.empty());
}

TEST_F(InteractiveMenuTest, TheRightButtonOrAModifierKeyDoesNothing) {
    // A menu beside it shows how long the presses were held.
    auto* pace = new TFmeInteractiveMenu();
    KyControl::parentSet(pace, &window);
    pace->setGeometry(200, 200, 50, 50);
    ShowCounter ring(menu->ringGet());
    for (auto [button, mods] : {std::pair{Qt::RightButton, Qt::KeyboardModifiers()},
                                {Qt::LeftButton, Qt::ControlModifier},
                                {Qt::LeftButton, Qt::ShiftModifier}}) {
        // The pace menu first: the test's button state holds both presses.
        QTest::mousePress(pace, Qt::LeftButton, {}, {25, 25});
        press({25, 25}, button, mods);
        ASSERT_TRUE(testutil::waitFor([pace] { return pace->isLayerShown(); }));
        release({25, 25}, button, mods);
        QTest::mouseRelease(pace, Qt::LeftButton, {}, {25, 25});
    }
    // The ring never appeared, not just that it is hidden at the end.
    EXPECT_EQ(ring.shows, 0);
    EXPECT_EQ(shortClicks, 0);
    EXPECT_TRUE(longItems.empty());
    expectIdle();
}

TEST_F(InteractiveMenuTest, WithoutLongClicksAPressShowsNoRingAndEndsInAShortClick) {
    // With long clicks off, even a press held past the layer's delay ends as a short click on
    // release.
    menu->longClickEnabled = false;
    auto* pace = new TFmeInteractiveMenu();
    KyControl::parentSet(pace, &window);
    pace->setGeometry(200, 200, 50, 50);
    ShowCounter ring(menu->ringGet());
    press();
    QTest::mousePress(pace, Qt::LeftButton, {}, {25, 25});
    ASSERT_TRUE(testutil::waitFor([pace] { return pace->isLayerShown(); }));
    QTest::mouseRelease(pace, Qt::LeftButton, {}, {25, 25});
    EXPECT_EQ(ring.shows, 0);
    EXPECT_FALSE(menu->isLayerShown());
    release();
    EXPECT_EQ(shortClicks, 1);
    EXPECT_TRUE(longItems.empty());
    expectIdle();
}

TEST_F(InteractiveMenuTest, ALongTapStartsTheRingAtOnceAndAPanEndsOnAChoice) {
    using Gesture = TFmeInteractiveMenu::Gesture;
    // A pan without a preceding long tap is refused.
    EXPECT_FALSE(menu->gestureHandle(Gesture::pan, false, false, {30, 30}));  // no press yet
    // A long tap skips the wait, so the ring shows at once.
    ASSERT_TRUE(menu->gestureHandle(Gesture::longTap, true, false, {25, 25}));
    EXPECT_TRUE(menu->isRingShown());
    ASSERT_TRUE(layerShows());
    const QPointF at = menu->choiceRectGet(2).center();
    EXPECT_TRUE(menu->gestureHandle(Gesture::pan, false, false, at));
    EXPECT_EQ(menu->hotItemGet(), G::hotMenu);
    // The pan with its last flag set ends the gesture at the point and reports the hot choice
    // there.
    EXPECT_TRUE(menu->gestureHandle(Gesture::pan, false, true, at));
    EXPECT_EQ(longItems, std::vector<unsigned long>{G::hotMenu});
    expectIdle();

    // Lifted while the ring fills: a short click over the icon.
    menu->gestureHandle(Gesture::longTap, true, false, {25, 25});
    // Lifted at (20, 20), still over the icon, before the layer appears, so it ends as a short
    // click.
    menu->gestureHandle(Gesture::pan, false, true, {20, 20});
    EXPECT_EQ(shortClicks, 1);
    expectIdle();
}

TEST_F(InteractiveMenuTest, ImageNamesAreLookedUpInTheGlyphsOwnList) {
    KyImageList images;
    images.add("layout", QIcon());
    images.add("other", QIcon());
    menu->imagesSet(&images);
    // Choice 0 finds "layout" at index 0 of the list.
    EXPECT_EQ(menu->choiceGet(0)->imageIndexGet(), 0);
    EXPECT_EQ(menu->choiceGet(1)->imageIndexGet(), -1);  // "link" is missing
    menu->imageLinkNameSet("other");
    EXPECT_EQ(menu->choiceGet(1)->imageIndexGet(), 1);
    // Set by hand so that a second lookup would be visible: passing the same name again leaves 0
    // in place.
    menu->choiceGet(1)->imageIndexSet(0);
    menu->imageLinkNameSet("other");  // the same name: nothing looked up again
    EXPECT_EQ(menu->choiceGet(1)->imageIndexGet(), 0);
}

TEST_F(InteractiveMenuTest, ATapOverTheIconIsAShortClick) {
    // Ours to free: Qt keeps the devices it makes for tests.
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    // Touch points go to the window, so the icon's centre is mapped into window coordinates.
    QTest::touchEvent(&window, screen).press(0, menu->mapTo(&window, QPoint(25, 25)));
    QTest::touchEvent(&window, screen).release(0, menu->mapTo(&window, QPoint(25, 25)));
    EXPECT_EQ(shortClicks, 1);
    QTest::touchEvent(&window, screen).press(0, menu->mapTo(&window, QPoint(25, 25)));
    // Lifted at (280, 280), outside the control, so the second tap reports nothing.
    QTest::touchEvent(&window, screen).release(0, QPoint(280, 280));
    EXPECT_EQ(shortClicks, 1);
    EXPECT_TRUE(longItems.empty());
    expectIdle();
}

TEST_F(InteractiveMenuTest, ALongTapThenAMoveOntoAChoiceIsALongClick) {
    struct HoldShortened {
        // Shortens the tap-and-hold wait to 50 ms and restores it in the destructor, even when an
        // ASSERT returns from the test early.
        int ms = QTapAndHoldGesture::timeout();
        HoldShortened() { QTapAndHoldGesture::setTimeout(50); }
        ~HoldShortened() { QTapAndHoldGesture::setTimeout(ms); }
    } hold;
    // Ours to free: Qt keeps the devices it makes for tests.
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    const QPoint icon = menu->mapTo(&window, QPoint(25, 25));
    QTest::touchEvent(&window, screen).press(0, icon);
    ASSERT_TRUE(testutil::waitFor([this] { return menu->isRingShown(); }));
    ASSERT_TRUE(layerShows());
    const QPoint choice = menu->mapTo(&window, menu->choiceRectGet(2).center().toPoint());
    // The touch point moves onto the menu choice, which becomes hot before the lift.
    QTest::touchEvent(&window, screen).move(0, choice);
    EXPECT_EQ(menu->hotItemGet(), G::hotMenu);
    QTest::touchEvent(&window, screen).release(0, choice);
    EXPECT_EQ(longItems, std::vector<unsigned long>{G::hotMenu});
    EXPECT_EQ(shortClicks, 0);
    expectIdle();
}
