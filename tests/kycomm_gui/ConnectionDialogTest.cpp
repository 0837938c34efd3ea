// The connection dialog: the channel classes offered, a master's channel shown
// and given back as a new closed master, the pane's event on a class change
// (pane and form as weak references), the size it asks for, and a picture.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "TestChannelP2p.h"
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycomm_gui/TDlgConnectionConfig.h"
#include "kycore/FmeReflectedClassConfigPane.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"
#include "kycore/TDataModule.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

const KyString kUart = KyChannelIoUart::classNameGetStatic();
const KyString kPalink = KyChannelIoPalink::classNameGetStatic();
const KyString kP2p = TestChannelP2p::classNameGetStatic();

// The pane events delivered while it lives, with pane and form as they read then.
struct PaneEvents : KyEventSubscriber {
    PaneEvents() : KyEventSubscriber(FmeReflectedClassConfigPane::category, 1000) {}
    // Only the pane-changed event is recorded. Pane and form are read from the payload at
    // delivery, so a dialog deleted before delivery shows as a null pane and "(none)".
    void notify(KyEventIntf& e) override {
        if (e.idGet() != FmeReflectedClassConfigPane::fmeReflectedClassConfigPaneChanged) return;
        // The form is checked for null before use, because the payload holds it as a weak
        // reference that may have lapsed.
        const auto form = FmeReflectedClassConfigPane::formOf(e.payloadGet())
                              .query<TFmeReflectedClassConfigForm>();
        // p2p is true only when a form exists and the metaclass reports the "p2p" member for its
        // data source's class. For example, TestChannelP2p gives true and KyChannelIoUart gives
        // false.
        got.push_back({FmeReflectedClassConfigPane::paneOf(e.payloadGet()).get(),
                       form ? form->dataSourceGet()->classNameGet() : KyString("(none)"),
                       form && form->metaclassGet().classHasMember(
                                   form->dataSourceGet()->classNameGet(), "p2p")});
    }
    // One delivered event. The pane is kept as a bare pointer for comparison only and is never
    // dereferenced.
    struct Got {
        KyBaseIntf* pane;
        KyString className;
        bool p2p;
    };
    std::vector<Got> got;
};

// Each process() call delivers at most one event and returns false once nothing was taken. Tests
// must loop until the queue is empty before they look at what was delivered.
void eventsDeliver() {
    while (KyEventDispatcher::process()) {
    }
}

// Builds a closed master whose channel is a serial channel with the given port and speed, returned
// as the interface that masterSet takes.
KyIntfPtr<KyRpcMasterIntf> uartMaster(const KyString& port, uint32_t speed) {
    auto channel = KyIntfPtr<KyChannelIoUart>(new KyChannelIoUart);
    channel->portSet(port);
    channel->speedSet(speed);
    auto master = KyRpcMaster::create();
    master->channelSet(KyIntfPtr<KyChannelIoIntf>(channel.get()));
    return KyIntfPtr<KyRpcMasterIntf>(master.get());
}

// Reads the text of the combo box that edits the property. Any other editor yields "(no list)", so
// a wrong editor type shows up as a text mismatch rather than a crash.
KyString editText(TDlgConnectionConfig& dlg, const KyString& property) {
    auto* cbx = qobject_cast<QComboBox*>(dlg.paneGet()->formGet()->editorGet(property));
    return cbx ? KyString(cbx->currentText()) : KyString("(no list)");
}

// ASSERT_NE in a void helper returns only from the helper, not from the calling test, which then
// goes on.
void editTextSet(TDlgConnectionConfig& dlg, const KyString& property, const KyString& text) {
    auto* cbx = qobject_cast<QComboBox*>(dlg.paneGet()->formGet()->editorGet(property));
    ASSERT_NE(cbx, nullptr) << property.toStdString();
    cbx->setEditText(text.qt());
}

// Selects by item data, which holds the class name, not by the shown label such as "Serial port".
// setCurrentIndex emits the combo's change signals as a user's pick does.
void classChoose(TDlgConnectionConfig& dlg, const KyString& className) {
    QComboBox* cbx = dlg.paneGet()->cbxClass_;
    const int index = cbx->findData(className.qt());
    ASSERT_GE(index, 0) << className.toStdString();
    cbx->setCurrentIndex(index);  // as the user's pick does
}

// The data module owns the dialog and frees it unless a test deletes it first. SetUp drains the
// events that init posted so every test starts with an empty queue. TearDown drains what the test
// left.
class ConnectionDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dlg = new TDlgConnectionConfig(&owner);
        dlg->init();
        eventsDeliver();
    }
    void TearDown() override { eventsDeliver(); }
    TDataModule owner;
    TDlgConnectionConfig* dlg = nullptr;
};

}  // namespace

// The test line is in the list because TestChannelP2p.cpp registers it at static initialisation.
// The RPC master is a registered class but not a channel, so it is not offered.
TEST(ConnectionClasses, RegisteredChannelClassesAndWhichDeclareP2p) {
    const KyStringArray classes = TDlgConnectionConfig::channelClassesGet();
    EXPECT_TRUE(classes.contains(kUart));
    EXPECT_TRUE(classes.contains(kPalink));
    EXPECT_TRUE(classes.contains(kP2p));
    EXPECT_FALSE(classes.contains(KyRpcMaster::classNameGetStatic())) << "not a channel";
    // A serial line may carry a bus: only the test line declares peer-to-peer.
    EXPECT_FALSE(KyMetaclass::get().classHasMember(kUart, "p2p"));
    EXPECT_FALSE(KyMetaclass::get().classHasMember(kPalink, "p2p"));
    EXPECT_TRUE(KyMetaclass::get().classHasMember(kP2p, "p2p"));
}

TEST_F(ConnectionDialog, InitOffersTheClassesAndShowsTheSerialPort) {
    // After init the pane offers exactly the channel classes, selects the serial port, and its
    // speed list includes 115200.
    EXPECT_EQ(dlg->paneGet()->classNamesGet(), TDlgConnectionConfig::channelClassesGet());
    EXPECT_EQ(dlg->paneGet()->classNameGet(), kUart);
    EXPECT_EQ(dlg->paneGet()->cbxClass_->currentText(), "Serial port");
    auto* speeds = qobject_cast<QComboBox*>(dlg->paneGet()->formGet()->editorGet("speed"));
    ASSERT_NE(speeds, nullptr);
    EXPECT_GE(speeds->findText("115200"), 0);
}

TEST_F(ConnectionDialog, MasterSetShowsItsChannelAndConfiguredMasterIsNewAndClosed) {
    struct Case {
        KyString port;
        uint32_t speed;
    };
    // Port names are compared as exact texts elsewhere: typed ones stay as typed.
    for (const Case& c : {Case{"/dev/ttyS7", 115200}, Case{" /tmp/my port ", 9600}}) {
        // The second port name has leading and trailing spaces. Both the form and the configured
        // channel must keep them untrimmed.
        SCOPED_TRACE(c.port.toStdString());
        const auto original = uartMaster(c.port, c.speed);
        dlg->masterSet(original);
        EXPECT_EQ(dlg->paneGet()->cbxClass_->currentData().toString(), kUart.qt());
        EXPECT_EQ(editText(*dlg, "port"), c.port);
        EXPECT_EQ(editText(*dlg, "speed"), KyString::number(c.speed));

        // configuredMasterGet builds a fresh master and channel from the form. Neither is the
        // original, it is not active, and its reply timeout is the value checked below.
        const auto made = dlg->configuredMasterGet();
        ASSERT_TRUE(made);
        EXPECT_NE(made.get(), original.get());
        EXPECT_NE(made->channel().get(), original->channel().get());
        EXPECT_FALSE(made->isActive());
        EXPECT_EQ(made->replyTimeoutGet(), 1000);
        const auto channel = made->channel().query<KyChannelIoUart>();
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->portGet(), c.port);
        EXPECT_EQ(channel->speedGet(), c.speed);
    }
}

// The edits go into the combos' edit text. The original's channel still holds its old port and
// speed, so masterSet only reads from the master it is given.
TEST_F(ConnectionDialog, EditedValuesReachTheNewMasterAndLeaveTheOriginal) {
    const auto original = uartMaster("/dev/ttyS0", 115200);
    dlg->masterSet(original);
    editTextSet(*dlg, "port", "/dev/ttyUSB3");
    editTextSet(*dlg, "speed", "57600");
    const auto ch = dlg->configuredMasterGet()->channel().query<KyChannelIoUart>();
    EXPECT_EQ(ch->portGet(), "/dev/ttyUSB3");
    EXPECT_EQ(ch->speedGet(), 57600u);
    const auto was = original->channel().query<KyChannelIoUart>();
    EXPECT_EQ(was->portGet(), "/dev/ttyS0");
    EXPECT_EQ(was->speedGet(), 115200u);
}

// "fast" cannot be read as a number, so configuredMasterGet throws. messageOf returns the message,
// which must name both the typed value and the property's label "Speed".
TEST_F(ConnectionDialog, ASpeedThatIsNoNumberIsAnErrorNamingIt) {
    editTextSet(*dlg, "speed", "fast");
    const KyString msg = testutil::messageOf([&] { dlg->configuredMasterGet(); });
    EXPECT_TRUE(msg.contains("fast")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("Speed")) << msg.toStdString();
}

// The responder types a bad speed and answers Ok. The error appears as a second dialog, a
// TDlgUserPrompt, so two responder entries are awaited. The connection dialog stays visible, the
// result callback is not called, and the typed text remains. Only after a valid speed does a real
// Ok click close it with one mrOk.
TEST_F(ConnectionDialog, OkWithABadSpeedShowsTheErrorAndKeepsTheDialogOpen) {
    testutil::DlgResponder responder;
    responder.answerSet(dlg->ClassName(), TDlgBase::mrOk,
                        [&](TDlgBase&) { editTextSet(*dlg, "speed", "fast"); });
    std::vector<int> results;
    TDlgBase::showModal(dlg, &owner,
                        [&](TDlgBase*, int r, const KyVariant&) { results.push_back(r); });
    // The first entry is the connection dialog that the responder answered; the second is the
    // error prompt.
    ASSERT_TRUE(testutil::waitFor([&] { return responder.entries.size() == 2; }));
    EXPECT_EQ(responder.entries[1].className, "TDlgUserPrompt");
    EXPECT_TRUE(responder.entries[1].message.contains("fast"));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(editText(*dlg, "speed"), "fast") << "what was typed stays";

    editTextSet(*dlg, "speed", "9600");
    dlg->btnOk_->click();
    EXPECT_EQ(results, std::vector<int>{TDlgBase::mrOk});
    EXPECT_FALSE(dlg->isVisible());
}

// The test line is picked first so the fallback can be seen. A master without a channel resets the
// pane to the serial port class instead of keeping the current one.
TEST_F(ConnectionDialog, AMasterWithoutChannelShowsTheDefaultClass) {
    classChoose(*dlg, kP2p);
    dlg->masterSet(KyRpcMaster::create());
    EXPECT_EQ(dlg->paneGet()->classNameGet(), kUart);
}

// Each class change posts exactly one event. The pane pointer is compared as KyBaseIntf* because
// that is the type Got stores.
TEST_F(ConnectionDialog, AClassChangePostsOneEventWithThisPaneAndTheNewForm) {
    PaneEvents events;
    classChoose(*dlg, kP2p);
    eventsDeliver();
    ASSERT_EQ(events.got.size(), 1u);
    EXPECT_EQ(events.got[0].pane, static_cast<KyBaseIntf*>(dlg->paneGet()));
    EXPECT_EQ(events.got[0].className, kP2p);
    EXPECT_TRUE(events.got[0].p2p);
    // The test line's own settings and ports.
    EXPECT_EQ(dlg->paneGet()->formGet()->propertyNamesGet(),
              (KyStringArray{"port", "speed", "echo"}));
    auto* ports = qobject_cast<QComboBox*>(dlg->paneGet()->formGet()->editorGet("port"));
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(1), "line-b");

    classChoose(*dlg, kUart);
    eventsDeliver();
    ASSERT_EQ(events.got.size(), 2u);
    EXPECT_EQ(events.got[1].className, kUart);
    EXPECT_FALSE(events.got[1].p2p);

    // Filling from a master is one event too, also when it changes the class.
    classChoose(*dlg, kP2p);
    eventsDeliver();
    // masterSet switches the class from the test line back to the serial port and fills the
    // values. This adds one event (got[3]), not two.
    dlg->masterSet(uartMaster("/dev/ttyS1", 9600));
    eventsDeliver();
    ASSERT_EQ(events.got.size(), 4u);
    EXPECT_EQ(events.got[3].className, kUart);
}

// Deleting the dialog before draining still delivers the event that was posted. Both weak
// references have lapsed by then, so the pane reads null and the class "(none)".
TEST_F(ConnectionDialog, ADialogGoneBeforeDeliveryLeavesAnEmptyPayload) {
    PaneEvents events;
    classChoose(*dlg, kP2p);
    delete dlg;
    dlg = nullptr;
    eventsDeliver();
    ASSERT_EQ(events.got.size(), 1u);
    EXPECT_EQ(events.got[0].pane, nullptr);
    EXPECT_EQ(events.got[0].className, "(none)");
}

// The echo checkbox and the port reach the configured TestChannelP2p. speed keeps its default of
// 9600.
TEST_F(ConnectionDialog, TheConfiguredTestLineKeepsItsFlag) {
    classChoose(*dlg, kP2p);
    auto* echo = qobject_cast<QCheckBox*>(dlg->paneGet()->formGet()->editorGet("echo"));
    ASSERT_NE(echo, nullptr);
    echo->setChecked(true);
    editTextSet(*dlg, "port", "line-a");
    const auto ch = dlg->configuredMasterGet()->channel().query<TestChannelP2p>();
    ASSERT_TRUE(ch);
    EXPECT_TRUE(ch->echoGet());
    EXPECT_EQ(ch->portGet(), "line-a");
}

namespace {
// Records what the pane reports, then sizes itself as the base does.
class SizedDialog : public TDlgConnectionConfig {
public:
    using TDlgConnectionConfig::TDlgConnectionConfig;
    // One size report, captured with the arguments passed to the override.
    struct Call {
        TFmeReflectedClassConfigPane* pane;
        int width;
        int height;
    };
    std::vector<Call> calls;

protected:
    // Records the call and then forwards it. Without the base call the dialog would not resize,
    // and the height checks below would fail.
    void onPaneSizeChanged(TFmeReflectedClassConfigPane* pane, int w, int h) override {
        calls.push_back({pane, w, h});
        TDlgConnectionConfig::onPaneSizeChanged(pane, w, h);
    }
};
}  // namespace

// init reports the pane size once. Switching to the test line, which has three settings instead of
// two, reports a taller pane. The dialog then grows to the larger of its minimum client height and
// its size hint.
TEST(ConnectionDialogSize, ThePaneReportsItsSizeAndTheDialogFollows) {
    TDataModule owner;
    auto* dlg = new SizedDialog(&owner);
    dlg->init();
    eventsDeliver();
    ASSERT_EQ(dlg->calls.size(), 1u);
    EXPECT_EQ(dlg->calls[0].pane, dlg->paneGet());
    const int before = dlg->height();
    EXPECT_GE(before, dlg->clientSizeMinGet().height());

    classChoose(*dlg, kP2p);  // three settings instead of two
    eventsDeliver();
    ASSERT_EQ(dlg->calls.size(), 2u);
    EXPECT_GT(dlg->calls[1].height, dlg->calls[0].height);
    EXPECT_GT(dlg->height(), before);
    EXPECT_EQ(dlg->height(), std::max(dlg->clientSizeMinGet().height(), dlg->sizeHint().height()));
    EXPECT_GT(dlg->buttonBarHeightGet(), 0);
}

// The image is saved for inspection. More than 500 pixels that differ from the corner colour shows
// that the dialog actually painted its content.
TEST_F(ConnectionDialog, Screenshot) {
    dlg->masterSet(uartMaster("/dev/ttyS0", 115200));
    dlg->show();
    const QImage img = testutil::screenshotSave(dlg, "kycomm_gui", "connectionDialog");
    EXPECT_EQ(dlg->captionGet(), "Connection settings");
    EXPECT_EQ(dlg->paneGet()->lblClass_->text(), "Channel:");
    EXPECT_EQ(dlg->paneGet()->cbxClass_->currentText(), "Serial port");
    EXPECT_EQ(editText(*dlg, "port"), "/dev/ttyS0");
    EXPECT_TRUE(dlg->btnOk_->isEnabled());
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 500);
    // Hidden again so that no window stays shown past the test.
    dlg->hide();
}
