// The dialog base and the question box: window-modal over the active window,
// the close handler once with the result and the payload, never a nested
// event loop; the test responder; a prompt a person can look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "GuiTestUtil.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/TDataModule.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"

namespace {

// The calls a close handler received.
struct Closes {
    // One call of the close handler, with everything it was given.
    struct Call {
        TDlgBase* dlg;
        int result;
        KyVariant payload;
        bool byProgram;  // the dialog said the program closed it
    };
    std::vector<Call> calls;
    // The returned handler captures this, so the Closes object must outlive the dialogs it is
    // given to; as a fixture member it does.
    TDlgBase::CloseHandler handler() {
        return [this](TDlgBase* d, int r, const KyVariant& p) {
            // isClosedByProgram is read while the handler runs, before the dialog can be shown
            // again and reset.
            calls.push_back({d, r, p, d->isClosedByProgram()});
        };
    }
};

// An active main window for the dialogs to open over.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.show();
        // Made active directly: under xcb without a window manager nothing else would.
        QApplication::setActiveWindow(&window);
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }
    // Draining runs deferred deletions so no dialog from this test survives into the next.
    void TearDown() override { testutil::guiDrain(); }

    // The visible question boxes that are not dlg (dialogs are windows).
    static std::vector<TDlgUserPrompt*> otherPrompts(TDlgBase* dlg) {
        // Dialogs are top-level widgets, so the error boxes are found among them, excluding dlg
        // and any box not shown.
        std::vector<TDlgUserPrompt*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TDlgUserPrompt*>(w); p && p != dlg && p->isVisible())
                out.push_back(p);
        return out;
    }

    QWidget window;
    // Owns the dialogs; members are destroyed in reverse order, so the owner and its dialogs go
    // before the window they may be parented to.
    TDataModule owner;
    Closes closes;
};

}  // namespace

TEST_F(DialogTest, OpensWindowModalOverTheActiveWindowAndOkCallsTheHandlerOnce) {
    auto* dlg = new TDlgUserPrompt(&owner);
    dlg->payloadSet(KyVariant(int64_t(42)));
    // Given &owner as the handler's object: the handler runs only while that object lives.
    TDlgBase::showModal(dlg, &owner, closes.handler());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dlg->parentWidget(), &window);
    EXPECT_TRUE(closes.calls.empty()) << "showModal returns before the dialog closes";

    // Ok closes the dialog and calls the handler exactly once, with its result and the payload set
    // before showing.
    QTest::mouseClick(dlg->btnOk_, Qt::LeftButton);
    ASSERT_EQ(closes.calls.size(), 1u);
    EXPECT_EQ(closes.calls[0].dlg, dlg);
    EXPECT_EQ(closes.calls[0].result, TDlgBase::mrOk);
    EXPECT_EQ(closes.calls[0].payload.asInt64(), 42);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(KyControl::isParked(dlg)) << "kept for the next showing, not in the window";
    dlg->done(TDlgBase::mrOk);  // closing a closed dialog tells nobody
    EXPECT_EQ(closes.calls.size(), 1u);
}

TEST_F(DialogTest, WithNoWindowActiveItStandsOverTheMainFormOrHoldsTheWholeProgram) {
    struct Case {
        const char* what;
        bool splashActive;  // else no window is active
        bool mainForm;      // made already (hidden, as while the program starts)
    };
    const Case cases[] = {
        {"start-up, main form made", false, true},
        {"splash active, main form made", true, true},
        {"start-up, no main form yet", false, false},
        {"splash active, no main form yet", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, so one case's splash is never active in the next.
        QWidget splash(nullptr, Qt::SplashScreen | Qt::WindowDoesNotAcceptFocus);
        auto form = std::make_unique<QWidget>();
        // Without a main form, the dialog has no window to be modal to and must block the whole
        // program.
        TDlgBase::mainFormSet(c.mainForm ? form.get() : nullptr);
        if (c.splashActive) splash.show();
        // nullptr leaves no window active, as while the program starts.
        QApplication::setActiveWindow(c.splashActive ? &splash : nullptr);
        auto* dlg = new TDlgUserPrompt(&owner);
        TDlgBase::showModal(dlg, &owner, closes.handler());
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), dlg);
        EXPECT_NE(dlg->parentWidget(), &splash) << "no prompt stands over the splash";
        if (c.mainForm) {
            EXPECT_EQ(dlg->parentWidget(), form.get());
            EXPECT_EQ(dlg->windowModality(), Qt::WindowModal);
        } else {
            EXPECT_EQ(dlg->windowModality(), Qt::ApplicationModal);
        }
        // Closed and deleted within the loop, so each case starts with no dialog open.
        dlg->done(TDlgBase::mrCancel);
        delete dlg;
    }
    // Cleared so later tests do not open over this case's destroyed form.
    TDlgBase::mainFormSet(nullptr);
}

TEST_F(DialogTest, ResultsOfTheButtonsAndTheCloseButtonAndOnlyTheProgramsCloseIsNoAnswer) {
    struct Case {
        const char* what;
        int buttons;
        std::function<void(TDlgUserPrompt*)> act;
        int want;
        // Only the program's own cancel sets this, so every other case leaves it false.
        bool byProgram = false;
    } cases[] = {
        {"Cancel", TDlgUserPrompt::btnsOkCancel,
         [](TDlgUserPrompt* d) { QTest::mouseClick(d->btnCancel_, Qt::LeftButton); },
         TDlgBase::mrCancel},
        {"close button", TDlgUserPrompt::btnsOkCancel, [](TDlgUserPrompt* d) { d->close(); },
         TDlgBase::mrCancel},
        {"Escape", TDlgUserPrompt::btnsOkCancel,
         [](TDlgUserPrompt* d) { QTest::keyClick(d, Qt::Key_Escape); }, TDlgBase::mrCancel},
        {"Yes", TDlgUserPrompt::btnsYesNoCancel,
         [](TDlgUserPrompt* d) { QTest::mouseClick(d->btnYes_, Qt::LeftButton); }, TDlgBase::mrYes},
        {"No", TDlgUserPrompt::btnsYesNoCancel,
         [](TDlgUserPrompt* d) { QTest::mouseClick(d->btnNo_, Qt::LeftButton); }, TDlgBase::mrNo},
        {"the program's close", TDlgUserPrompt::btnsYesNoCancel,
         [](TDlgUserPrompt* d) { d->programCancel(); }, TDlgBase::mrCancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Closes got;
        auto* dlg = new TDlgUserPrompt(&owner);
        dlg->buttonsSet(c.buttons);
        TDlgBase::showModal(dlg, nullptr, got.handler());
        // Each action must give exactly one handler call, with its result and who closed the
        // dialog.
        c.act(dlg);
        ASSERT_EQ(got.calls.size(), 1u);
        EXPECT_EQ(got.calls[0].result, c.want);
        EXPECT_EQ(got.calls[0].byProgram, c.byProgram);
        // Shown again, the dialog's next close is the user's own.
        TDlgBase::showModal(dlg, nullptr, got.handler());
        EXPECT_FALSE(dlg->isClosedByProgram());
        QTest::keyClick(dlg, Qt::Key_Escape);
        ASSERT_EQ(got.calls.size(), 2u);
        EXPECT_FALSE(got.calls[1].byProgram);
    }
    // Among these results only Ok and Yes count as positive.
    EXPECT_TRUE(TDlgBase::isPositive(TDlgBase::mrOk));
    EXPECT_TRUE(TDlgBase::isPositive(TDlgBase::mrYes));
    for (int r : {TDlgBase::mrCancel, TDlgBase::mrNo, TDlgBase::mrNone})
        EXPECT_FALSE(TDlgBase::isPositive(r));
}

TEST_F(DialogTest, AHandlerWhoseObjectDiedIsNotCalled) {
    // The owner (and with it the dialog) goes while the dialog is open.
    {
        auto module = std::make_unique<TDataModule>();
        auto* dlg = new TDlgUserPrompt(module.get());
        TDlgBase::showModal(dlg, module.get(), closes.handler());
        // Destroying the module frees the open dialog; the drain must finish and the handler must
        // not be called.
        module.reset();
        EXPECT_TRUE(testutil::guiDrain());
    }
    // Only the handler's object goes; the dialog closes later.
    {
        auto* dlg = new TDlgUserPrompt(&owner);
        auto context = std::make_unique<QObject>();
        // Here the handler's object is a separate QObject, freed before the click, so the click
        // closes the dialog but calls nobody.
        TDlgBase::showModal(dlg, context.get(), closes.handler());
        context.reset();
        QTest::mouseClick(dlg->btnOk_, Qt::LeftButton);
        EXPECT_FALSE(dlg->isVisible());
    }
    EXPECT_TRUE(closes.calls.empty());
}

TEST_F(DialogTest, AThrowingHandlerGivesOneLogLineAndAnErrorBox) {
    // Captures the error lines logged while it lives.
    guitest::LogCapture errors;
    auto* dlg = new TDlgUserPrompt(&owner);
    TDlgBase::showModal(dlg, nullptr, [](TDlgBase*, int, const KyVariant&) {
        // The exception's message is formatted from its arguments, giving "Session 3 is in use".
        throw KyException("Session %d is in use", 3);
    });
    QTest::mouseClick(dlg->btnOk_, Qt::LeftButton);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_TRUE(errors.lines[0].contains("Session 3 is in use"));
    // The error box is a second prompt, found apart from dlg, with only an Ok button.
    const auto boxes = otherPrompts(dlg);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->captionGet(), "Error");
    EXPECT_EQ(boxes[0]->messageGet(), "Session 3 is in use");
    EXPECT_TRUE(boxes[0]->btnOk_->isVisible());
    EXPECT_FALSE(boxes[0]->btnCancel_->isVisible());

    // The box frees itself once closed.
    QPointer<TDlgUserPrompt> box(boxes[0]);
    QTest::mouseClick(box->btnOk_, Qt::LeftButton);
    EXPECT_TRUE(testutil::guiDrain());
    EXPECT_TRUE(box.isNull());
}

TEST_F(DialogTest, ADialogAlreadyOpenIsNotShownAgain) {
    // Captures warning lines, where a refused second showing is reported with the dialog's
    // caption.
    guitest::LogCapture warnings(KyLog::Warning);
    Closes second;
    auto* dlg = new TDlgUserPrompt(&owner);
    dlg->captionSet("Delete session");
    TDlgBase::showModal(dlg, nullptr, closes.handler());
    // Ignored because the dialog is already open, so only the first handler is kept.
    TDlgBase::showModal(dlg, nullptr, second.handler());
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_TRUE(warnings.lines[0].contains("Delete session"));
    QTest::mouseClick(dlg->btnOk_, Qt::LeftButton);
    EXPECT_EQ(closes.calls.size(), 1u) << "the first showing's handler";
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(DialogTest, ShownFromAnEventHandlerItReturnsAtOnceAndEventsGoOn) {
    struct Sub : KyEventSubscriber {
        Sub() : KyEventSubscriber("appInit,trovik", 1000) {}
        void notify(KyEventIntf& evt) override {
            seen.push_back(evt.categoryGet());
            if (evt.categoryGet() == "appInit") {
                // An empty handler; the call returns at once, so the event posted next is
                // delivered in the same run.
                TDlgBase::showModal(dlg, nullptr, {});
                KyEventDispatcher::eventPost("trovik", 1, KyVariant());
            }
        }
        TDlgBase* dlg = nullptr;
        std::vector<KyString> seen;
    } sub;
    sub.dlg = new TDlgUserPrompt(&owner);
    KyEventDispatcher::eventPost("appInit", 0, KyVariant());
    // KyEventDispatcher::process is run alongside the GUI loop so the posted events are delivered
    // while the dialog stays open.
    EXPECT_TRUE(testutil::guiDrainWith([] { KyEventDispatcher::process(); }, 100));
    EXPECT_EQ(sub.seen, (std::vector<KyString>{"appInit", "trovik"}));
    EXPECT_TRUE(sub.dlg->isVisible()) << "still open: nothing waited for it";
    sub.dlg->close();
}

TEST_F(DialogTest, TheResponderAnswersOnTheNextLoopTurnAndRecords) {
    testutil::DlgResponder responder;
    // The answer is given on a later turn of the loop, and the dialog's class, caption and message
    // are recorded.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrYes);
    auto* dlg = new TDlgUserPrompt(&owner);
    dlg->captionSet("Existing session handling");
    dlg->messageSet("Do you want to continue existing session 'x'?");
    dlg->buttonsSet(TDlgUserPrompt::btnsYesNoCancel);
    TDlgBase::showModal(dlg, &owner, closes.handler());
    // The handler has not run yet: the responder waits for the loop.
    EXPECT_TRUE(closes.calls.empty()) << "answered later, not inside showModal";
    EXPECT_TRUE(testutil::guiDrain());
    ASSERT_EQ(closes.calls.size(), 1u);
    EXPECT_EQ(closes.calls[0].result, TDlgBase::mrYes);
    ASSERT_EQ(responder.entries.size(), 1u);
    EXPECT_EQ(responder.entries[0].className, "TDlgUserPrompt");
    EXPECT_EQ(responder.entries[0].caption, "Existing session handling");
    EXPECT_EQ(responder.entries[0].message, "Do you want to continue existing session 'x'?");

    // Fields filled before the answer are what the handler reads.
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk,
                        [](TDlgBase& d) { d.payloadSet(KyVariant(KyString("filled"))); });
    // The callback fills the payload before answering, so the handler sees "filled".
    TDlgBase::showModal(dlg, &owner, closes.handler());
    EXPECT_TRUE(testutil::guiDrain());
    ASSERT_EQ(closes.calls.size(), 2u);
    EXPECT_EQ(closes.calls[1].payload.asString(), "filled");
}

TEST_F(DialogTest, AResponderThatLetsTheDialogsOwnerGoLeavesTheFreedDialogAlone) {
    auto module = std::make_unique<TDataModule>();
    QPointer<TDlgUserPrompt> dlg = new TDlgUserPrompt(module.get());
    // As a responder that lets events run (and with them the owner's removal) does.
    TDlgBase::responderSet([&](TDlgBase&) {
        module.reset();
        return int(TDlgBase::mrOk);
    });
    TDlgBase::showModal(dlg, module.get(), closes.handler());
    EXPECT_TRUE(testutil::guiDrain());
    // Cleared so no later dialog is answered by this lambda.
    TDlgBase::responderSet({});
    EXPECT_TRUE(dlg.isNull());
    EXPECT_TRUE(closes.calls.empty());
}

TEST_F(DialogTest, APromptShowsItsImageMessageAndButtons) {
    KyImageList images(&owner);
    images.add("error", guitest::iconMake(Qt::red));
    // Added second, so "question" is at index 1, the index the glyph is expected to show.
    images.add("question", guitest::iconMake(QColor(0x1e, 0x64, 0xc8)));
    auto* dlg = new TDlgUserPrompt(&owner);
    dlg->imagesSet(&images);
    dlg->imageNameSet("question");
    dlg->captionSet("Delete session");
    dlg->messageSet("Do you want to delete session '2024-03-05 07:08:09: Field trip'?");
    dlg->buttonsSet(TDlgUserPrompt::btnsYesNoCancel);
    TDlgBase::showModal(dlg, nullptr, {});

    const QImage shot = testutil::screenshotSave(dlg, "kycore_gui", "prompt_yes_no_cancel");
    EXPECT_EQ(dlg->imgIcon_->imageIndexGet(), 1);
    EXPECT_EQ(dlg->lblMessage_->text(),
              "Do you want to delete session '2024-03-05 07:08:09: Field trip'?");
    EXPECT_TRUE(dlg->btnYes_->isVisible());
    EXPECT_TRUE(dlg->btnNo_->isVisible());
    EXPECT_TRUE(dlg->btnCancel_->isVisible());
    EXPECT_FALSE(dlg->btnOk_->isVisible());
    EXPECT_TRUE(dlg->btnYes_->isDefault());
    // The image's blue disc is drawn at the glyph's centre.
    const QPoint centre = dlg->imgIcon_->mapTo(dlg, dlg->imgIcon_->rect().center());
    // The glyph's centre pixel carries the blue of the "question" image, not the red of "error".
    EXPECT_EQ(QColor(shot.pixel(centre)), QColor(0x1e, 0x64, 0xc8));
    // More than a fiftieth of all the pixels must differ from the corner colour, showing text and
    // buttons were drawn.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), shot.width() * shot.height() / 50);
    // The message fits without being cut: the dialog is as high as it needs.
    EXPECT_GE(dlg->height(), dlg->sizeHint().height());
    dlg->close();
}

TEST_F(DialogTest, ADialogOpenOverAClosedErrorBoxOutlivesIt) {
    // errorShow opens a self-freeing error box, which is made active next so the dialog opens over
    // it.
    KyUtilities::errorShow("first");
    auto boxes = otherPrompts(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    QPointer<TDlgUserPrompt> box(boxes[0]);
    QApplication::setActiveWindow(box);
    auto* dlg = new TDlgUserPrompt(&owner);
    TDlgBase::showModal(dlg, &owner, closes.handler());
    ASSERT_EQ(dlg->parentWidget(), box.data());

    // Closing the box makes it free itself while the dialog it parents is still open.
    box->done(TDlgBase::mrOk);
    EXPECT_TRUE(testutil::guiDrain());
    EXPECT_TRUE(box.isNull()) << "the error box frees itself";
    // The dialog is still owned by the data module, so it outlives the box it was parented to.
    ASSERT_EQ(owner.ComponentCount(), 1) << "the dialog over it lives on";
    EXPECT_TRUE(dlg->isVisible());
    QTest::mouseClick(dlg->btnOk_, Qt::LeftButton);
    ASSERT_EQ(closes.calls.size(), 1u);
    EXPECT_EQ(closes.calls[0].result, TDlgBase::mrOk);
}
