// The splash and the about box: what each shows, how each closes, where
// prompts go while the splash is up, the information block in another
// language, and that only the newest form is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/TFrmSplash.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyPath.h"
#include "kycore/TTimer.h"
#include "kycore_gui/TDlgBase.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

const char* const kInfoHtml =
    "<B>Product:</B> Quarlen<BR/><B>Version:</B> 1.3<BR/><B>Framework:</B> KY Framework<BR/>"
    "<B>Framework version:</B> 1.19.0<BR/>";

// Counts every top-level TFrmSplash, hidden or shown, so a form that was closed but not deleted
// still counts; a later test uses it to show that another about box does not add a second form.
int splashFormsAlive() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TFrmSplash*>(w) != nullptr;
    return n;
}

// After each test, deletes whatever form FrmSplash points at and then runs testutil::guiDrain, so
// each test starts with no splash form; deleting a null FrmSplash does nothing.
class SplashTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete FrmSplash;
        testutil::guiDrain();
    }
};

}  // namespace

TEST_F(SplashTest, TheSplashShowsPictureInformationAndIndicatorWithoutCloseButton) {
    TFrmSplash::splashShow();
    ASSERT_NE(FrmSplash, nullptr);
    // The progress text is set after the show, and the checks below expect it in the bold progress
    // label.
    FrmSplash->progressTextSet("Initializing Database layer...");
    TFrmSplash* splash = FrmSplash;
    EXPECT_EQ(splash->modeGet(), TFrmSplash::modeSplash);
    EXPECT_EQ(splash->size(), QSize(320, 317));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->ani_->isVisible());
    EXPECT_FALSE(splash->btnClose_->isVisible());
    // The timer is off while the splash is up, so the splash does not close by itself until the
    // timer is switched on, as the next test does.
    EXPECT_FALSE(splash->tmr_->isEnabled());
    EXPECT_EQ(splash->txtInfo_->text().toStdString(), kInfoHtml);
    EXPECT_EQ(splash->txtProgress_->text(), "Initializing Database layer...");
    EXPECT_TRUE(splash->txtProgress_->font().bold());
    EXPECT_FALSE(splash->img_->pixmap().isNull());
    EXPECT_EQ(splash->img_->pixmap().size(), QSize(128, 128));

    // The pixel count only checks that the form painted clearly more than its corner colour.
    const QImage shot = testutil::screenshotSave(splash, "app", "splash");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
}

TEST_F(SplashTest, TheSplashClosesItselfHalfASecondAfterItsTimerIsOn) {
    TFrmSplash::splashShow();
    QElapsedTimer clock;
    clock.start();
    // The clock starts before the timer is switched on, so the elapsed time can be no shorter than
    // the real delay. The form only hides, so FrmSplash stays valid for the wait and for the timer
    // check afterwards.
    FrmSplash->tmr_->enabledSet(true);
    ASSERT_TRUE(testutil::waitFor([] { return !FrmSplash->isVisible(); }));
    EXPECT_GE(clock.elapsed(), TFrmSplash::closeDelayMs);
    EXPECT_FALSE(FrmSplash->tmr_->isEnabled());
}

TEST_F(SplashTest, PromptsOpenedWhileTheSplashIsUpAreNeverPutOverIt) {
    QWidget main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::activeWindow() == &main; }));
    TFrmSplash::splashShow();
    testutil::guiDrain();
    // It asks not to be activated (the offscreen platform activates it all the same).
    EXPECT_TRUE(FrmSplash->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(FrmSplash->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    // A prompt opened now; the window it stands over.
    const auto promptParent = [] {
        // Opens a modal prompt with no parent given, so TDlgBase picks the parent itself. It
        // closes the prompt and waits for the close callback before returning that parent, so each
        // call leaves no prompt open.
        TDlgBase dlg;
        bool closed = false;
        TDlgBase::showModal(&dlg, nullptr, [&](TDlgBase*, int, const KyVariant&) { closed = true; });
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.window(), FrmSplash);
        QWidget* parent = dlg.parentWidget();
        dlg.reject();
        EXPECT_TRUE(testutil::waitFor([&] { return closed; }));
        return parent;
    };
    // With the splash active (where the platform activated it), or the window
    // that was active before.
    EXPECT_NE(promptParent(), FrmSplash);
    // With the main window active again: over it.
    main.activateWindow();
    // Activation arrives through the event loop, so the wait is needed before the second prompt is
    // opened.
    ASSERT_TRUE(testutil::waitFor([&] { return QApplication::activeWindow() == &main; }));
    EXPECT_EQ(promptParent(), &main);
}

TEST_F(SplashTest, TheAboutBoxShowsItsCaptionAndACloseButtonAndClosesByEscapeOrClose) {
    // Both passes run in one test, so the second aboutShow finds the first about box still held in
    // FrmSplash, hidden but alive.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Close");
        TFrmSplash::aboutShow("About application...");
        TFrmSplash* about = FrmSplash;
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->modeGet(), TFrmSplash::modeAbout);
        EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(about->isVisible());
        EXPECT_EQ(about->txtProgress_->text(), "About application...");
        EXPECT_TRUE(about->btnClose_->isVisible());
        EXPECT_EQ(about->btnClose_->text(), "Close");
        EXPECT_FALSE(about->ani_->isVisible());
        EXPECT_EQ(about->txtInfo_->text().toStdString(), kInfoHtml);
        if (byEscape) {
            const QImage shot = testutil::screenshotSave(about, "app", "about");
            EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
            QTest::keyClick(about, Qt::Key_Escape);
        } else {
            about->btnClose_->click();
        }
        EXPECT_TRUE(testutil::waitFor([&] { return !about->isVisible(); }));
        // Closing only hides the form; the pointer still refers to the same object.
        EXPECT_EQ(FrmSplash, about);  // kept until the next one or the shut-down
    }
}

// A splash, then an about box, then a close and another about box. Only one form survives, and
// deleting it clears FrmSplash, so the fixture's own delete then does nothing.
TEST_F(SplashTest, AfterTwoAboutsOneFormLives) {
    TFrmSplash::splashShow();
    TFrmSplash::aboutShow("About application...");
    FrmSplash->close();
    TFrmSplash::aboutShow("About application...");
    EXPECT_EQ(splashFormsAlive(), 1);
    EXPECT_EQ(FrmSplash->modeGet(), TFrmSplash::modeAbout);
    delete FrmSplash;
    EXPECT_EQ(FrmSplash, nullptr);
    EXPECT_EQ(splashFormsAlive(), 0);
}

TEST_F(SplashTest, AnotherLanguageTranslatesTheTitlesButNotTheVersions) {
    KyI18nManager mgr(nullptr, "trovik");
    // Loads the test translations from the test data folder rather than the shipped ones.
    mgr.translationSearchPathSet(KyPath::stdAppPathGet() + "testdata/app/locale/");
    mgr.currentLocaleSet("de_DE");
    const KyString caption = mgr.translate("About application...");
    // If this check fails, no German translation was loaded. The expectations below would then
    // fail for a reason unrelated to the form, so the test stops here.
    ASSERT_EQ(caption, "Über das Programm...");  // the test translation is in force
    TFrmSplash::aboutShow(caption);
    const QString info = FrmSplash->txtInfo_->text();
    // Only the framework's name is translated; the product name and both versions stay exactly as
    // in kInfoHtml.
    EXPECT_TRUE(info.contains("<B>Framework:</B> KY-Rahmenwerk<BR/>")) << info.toStdString();
    EXPECT_FALSE(info.contains("KY Framework"));
    EXPECT_TRUE(info.contains("<B>Version:</B> 1.3<BR/>"));
    EXPECT_TRUE(info.contains("<B>Framework version:</B> 1.19.0<BR/>"));
    EXPECT_TRUE(info.contains("<B>Product:</B> Quarlen<BR/>"));
    EXPECT_EQ(FrmSplash->txtProgress_->text(), "Über das Programm...");
    testutil::screenshotSave(FrmSplash, "app", "about_de_DE");
    // Sets the locale back to empty so the German texts do not reach later tests, which compare
    // against kInfoHtml.
    mgr.currentLocaleSet("");
}
