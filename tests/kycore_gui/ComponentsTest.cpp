// Widgets as components: the owner frees, the Qt parent only places; widgets
// shown nowhere are parked; free text, style names, release and hit test.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "kycore/TDataModule.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/TFrame.h"
#include "tests/common/GuiUtil.h"

TEST(Components, ADialogOwnedByADataModuleIsFoundByClassAndDiesWithIt) {
    auto owner = std::make_unique<TDataModule>();
    auto findOrCreate = [&] {
        // Looks for a dialog the module already owns, by class name, so a second call reuses the
        // first dialog instead of adding one.
        auto* d = dynamic_cast<TDlgUserPrompt*>(owner->FindComponentByClassName("TDlgUserPrompt"));
        return d ? d : new TDlgUserPrompt(owner.get());
    };
    TDlgUserPrompt* first = findOrCreate();
    TDlgUserPrompt* second = findOrCreate();
    EXPECT_EQ(first, second);
    EXPECT_EQ(owner->ComponentCount(), 1);
    // With no widget to sit in, the dialog is placed under the parking widget.
    EXPECT_TRUE(KyControl::isParked(first)) << "a data module cannot be a Qt parent";
    QPointer<TDlgUserPrompt> watch(first);
    // Destroying the owner frees the dialog even though the dialog's Qt parent is elsewhere.
    owner.reset();
    EXPECT_TRUE(watch.isNull());
}

TEST(Components, AFrameShownElsewhereDiesWithItsOwnerAndIsForgottenWhenItsParentGoesFirst) {
    // Owner A, shown in B: A going frees the frame and leaves B.
    {
        auto a = std::make_unique<TFrame>();
        auto b = std::make_unique<QWidget>();
        // The first argument owns the frame and frees it; the second only places it on screen.
        auto* f = new TFrame(a.get(), b.get());
        QPointer<TFrame> watch(f);
        EXPECT_EQ(f->parentWidget(), b.get());
        a.reset();
        EXPECT_TRUE(watch.isNull());
        // Freed by its owner, the frame is gone from b as well, so b does not free it a second
        // time.
        EXPECT_TRUE(b->findChildren<TFrame*>().isEmpty());
    }
    // B going first frees the frame with it; A no longer lists it.
    {
        auto a = std::make_unique<TFrame>();
        auto b = std::make_unique<QWidget>();
        auto* f = new TFrame(a.get());
        f->nameSet("fmeView");
        f->parentSet(b.get());
        ASSERT_EQ(a->ComponentCount(), 1);
        // b's destruction deletes the frame as its Qt child; the owner's list must then drop it,
        // so it counts no freed component.
        b.reset();
        EXPECT_EQ(a->ComponentCount(), 0);
        EXPECT_EQ(a->FindComponent("fmeView"), nullptr);
    }
}

TEST(Components, ADetachedFrameIsParkedNeverAWindow) {
    TFrame owner;
    QWidget host;
    // An owner but no parent: the frame goes to the parking widget and does not become a top-level
    // window.
    auto* f = new TFrame(&owner);
    EXPECT_TRUE(KyControl::isParked(f));
    EXPECT_FALSE(f->isWindow());

    f->parentSet(&host);
    host.show();
    EXPECT_TRUE(f->isVisible()) << "shown where it is placed";
    // Removing the parent parks the frame again, hidden; the parking widget itself stays hidden.
    f->parentSet(nullptr);
    EXPECT_TRUE(KyControl::isParked(f));
    EXPECT_FALSE(f->isWindow());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(KyControl::parkingGet()->isVisible());

    // An explicitly hidden frame stays hidden in its new place.
    f->hide();
    // An explicit hide survives the move, so placing a frame does not show it again.
    f->parentSet(&host);
    EXPECT_FALSE(f->isVisible());
}

TEST(Components, TagStringAndStyleNamesAreDynamicProperties) {
    TFrame f;
    // Each setter stores its value as a dynamic property under the name the property() checks read
    // back.
    KyControl::tagStringSet(&f, "node-7");
    KyControl::styleLookupSet(&f, "moduleView");
    KyControl::styleNameSet(&f, "header_txt");
    EXPECT_EQ(f.property("TagString").toString(), "node-7");
    EXPECT_EQ(f.property("styleLookup").toString(), "moduleView");
    EXPECT_EQ(f.property("styleName").toString(), "header_txt");
    EXPECT_EQ(KyControl::tagStringGet(&f), "node-7");
    EXPECT_EQ(KyControl::styleLookupGet(&f), "moduleView");
    EXPECT_EQ(KyControl::styleNameGet(&f), "header_txt");
}

TEST(Components, ReleaseFreesLaterAndAnOwnerGoingFirstIsSafe) {
    TFrame owner;
    auto* f = new TFrame(&owner);
    QPointer<TFrame> watch(f);
    // release() defers the delete until control returns to the event loop.
    f->release();
    EXPECT_FALSE(watch.isNull()) << "not before control is back in the event loop";
    EXPECT_TRUE(testutil::guiDrain());
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(owner.ComponentCount(), 0);

    // Released, then freed by its owner before the loop runs: freed once.
    {
        // owner2 is destroyed at the end of this block, before the loop runs the deferred release;
        // the drain below must finish without freeing the frame twice.
        TFrame owner2;
        (new TFrame(&owner2))->release();
    }
    EXPECT_TRUE(testutil::guiDrain());
}

TEST(Components, AContainerWithHitTestOffLetsItsChildrenTakeClicks) {
    QWidget window;
    window.resize(200, 100);
    TFrame container(nullptr, &window);
    container.setGeometry(0, 0, 200, 100);
    auto* button = new QPushButton("Press", &container);
    button->setGeometry(10, 10, 80, 30);
    window.show();
    QSignalSpy clicked(button, &QPushButton::clicked);

    // With the container's hit test off, clicks go through it to its children.
    KyControl::hitTestSet(&container, false);
    EXPECT_FALSE(KyControl::hitTestGet(&container));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    // The button's own hit test off: it takes no click.
    KyControl::hitTestSet(button, false);
    // The button's own hit test off: the click is not counted.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    KyControl::hitTestSet(button, true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
}
