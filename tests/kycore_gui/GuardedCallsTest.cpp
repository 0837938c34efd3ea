// Calls the event loop makes on its own (a timer's, one handed over from
// another thread): a failure in them is logged and shown once, and the loop
// goes on; nothing crosses it.
#include <gtest/gtest.h>

#include <QTimer>
#include <QUrl>
#include <functional>
#include <thread>

#include "GuiTestUtil.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyGuiRelay.h"
#include "kycore_gui/KyUpdateFetcherHttps.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"

TEST(GuardedCallsTest, AFailureInACallTheLoopMakesIsLoggedAndShownAndTheLoopGoesOn) {
    struct Case {
        const char* name;
        // Arranges a call from the loop that throws "broken".
        std::function<void(QObject& receiver)> arrange;
    };
    const auto broken = [] { throw KyException::plain("broken"); };
    const Case cases[] = {
        {"a call handed over from another thread",
         [&](QObject& receiver) {
             KyGuiRelay relay(&receiver);
             std::thread([&] { relay.post(broken); }).join();
         }},
        {"a fetcher's answer from its timer",
         [&](QObject& receiver) {
             auto* fetcher = new KyUpdateFetcherHttps(&receiver);
             // Refused later, as a network answer would come.
             fetcher->fetch(QUrl("http://127.0.0.1/updcast.xml"),
                            [&](const QByteArray&, const KyString&) { broken(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::DlgResponder responder;
        guitest::LogCapture errors;
        QObject receiver;
        c.arrange(receiver);
        bool later = false;
        QTimer::singleShot(0, &receiver, [&] { later = true; });
        EXPECT_NO_THROW(testutil::guiDrain());
        EXPECT_TRUE(later) << "the loop went on";
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines[0], "broken");
        ASSERT_EQ(responder.entries.size(), 1u);
        EXPECT_EQ(responder.entries[0].message, "broken");
    }
}
