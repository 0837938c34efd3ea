// The update check: versions and the feed, what an interactive and a quiet
// check tell for each feed (with a fake fetcher), an address that is not
// https, Auto Update kept in its file, and the real fetcher against servers on
// loopback: a closed port, one that never answers, a TLS server trusted or
// not, a feed too large, and an updater freed while its check hangs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <optional>

#include "GuiTestUtil.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAutoUpdater.h"
#include "kycore_gui/KyUpdateFetcherHttps.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"

namespace {

// An https address, so canCheckUpdate holds; EachFeedIsReportedAsTheCheckWasAsked also checks that
// the fake was asked for exactly this URL.
constexpr const char* kSite = "https://example.com/dl/software/varnel/trovik/updcast.xml";

QByteArray feedOf(const char* version) {
    return QByteArray("<?xml version=\"1.0\"?>\n<updcast>\n"
                      "  <product name=\"other\" version=\"9.9\" page=\"https://x/other\"/>\n"
                      "  <product name=\"trovik\" version=\"") +
           version + "\" page=\"https://example.com/trovik/new\"/>\n</updcast>\n";
}

// Answers every fetch from the test, recording the addresses asked for.
class FakeFetcher : public KyUpdateFetcherIntf {
public:
    // asked points at the fixture's vector and is not owned; the vector outlives the updater that
    // owns this fetcher.
    explicit FakeFetcher(std::vector<QUrl>* asked) : asked_(asked) {}
    // Only the handler is kept; nothing answers until answer(), so a test can see isChecking in
    // between.
    void fetch(const QUrl& url, Handler done) override {
        asked_->push_back(url);
        done_ = std::move(done);
    }
    // Dropping the handler means a later answer() calls nothing.
    void cancel() override { done_ = {}; }
    // The answer, later, as a network would give it.
    void answer(const QByteArray& body, const KyString& error = {}) {
        // The handler is taken out before it runs, so a fetch started from inside it stores a new
        // handler that is not wiped afterwards; with none pending, answer does nothing.
        Handler done = std::move(done_);
        done_ = {};
        if (done) done(body, error);
    }
    bool pending() const { return bool(done_); }

private:
    std::vector<QUrl>* asked_;
    Handler done_;
};

// The reports of one updater.
struct Reports {
    // The lambda captures this, so the Reports must stay in place; the fixtures build it in place
    // with emplace.
    explicit Reports(KyAutoUpdater& u) {
        QObject::connect(&u, &KyAutoUpdater::checked,
                         [this](int outcome, const QString& text, bool interactive) {
                             list.push_back({outcome, text, interactive});
                         });
    }
    struct Report {
        int outcome;
        QString text;
        bool interactive;
    };
    std::vector<Report> list;
};

// Each test gets an updater for trovik at version 1.3, a fake fetcher, and a settings file inside
// its own temporary directory.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        updater = std::make_unique<KyAutoUpdater>("Varnel", "trovik", "1.3");
        // Auto Update is written to this file; AutoUpdateSwitchesTheQuietCheckAndIsKeptInItsFile
        // reads it back through other updaters.
        updater->settingsPathSet(dir.filePath("autoUpdate.xml"));
        auto f = std::make_unique<FakeFetcher>(&asked);
        // Kept before ownership moves to the updater, so the pointer is good only while updater
        // lives.
        fetcher = f.get();
        updater->fetcherSet(std::move(f));
        // Made after the updater, since its constructor connects to it.
        reports.emplace(*updater);
    }
    QTemporaryDir dir;
    std::vector<QUrl> asked;
    FakeFetcher* fetcher = nullptr;
    std::unique_ptr<KyAutoUpdater> updater;
    std::optional<Reports> reports;
    testutil::DlgResponder responder;
};

}  // namespace

TEST(UpdaterFeedTest, VersionsCompareNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    const Case cases[] = {{"1.10", "1.3", 1},  {"1.3.0", "1.3", 0},   {"1.2.9", "1.3", -1},
                          {"2", "1.99.99", 1}, {"1.3", "1.3.0.0", 0}, {"1.03", "1.3", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KyAutoUpdater::versionCompare(c.a, c.b), c.want) << c.a << " vs " << c.b;
    // Anything other than digit groups joined by single dots throws: empty, a letter, an empty
    // part, a prefix, a suffix, a leading space.
    for (const char* bad : {"", "1.x", "1..3", "v1.3", "1.3-beta", " 1.3"})
        EXPECT_THROW(KyAutoUpdater::versionCompare(bad, "1.3"), KyException) << bad;
}

// The trovik entry is read from beside the other product. Refused are: empty input, non-XML, a
// wrong root, no trovik entry, a non-numeric version, a missing page and an unclosed root.
TEST(UpdaterFeedTest, OnlyAWellFormedEntryOfTheProductIsRead) {
    const KyAutoUpdater::Feed f = KyAutoUpdater::feedParse(feedOf("1.10"), "trovik");
    EXPECT_EQ(f.version, "1.10");
    EXPECT_EQ(f.page, "https://example.com/trovik/new");
    const char* bad[] = {
        "",
        "not xml",
        "<other><product name=\"trovik\" version=\"2\" page=\"p\"/></other>",
        "<updcast><product name=\"other\" version=\"2\" page=\"p\"/></updcast>",
        "<updcast><product name=\"trovik\" version=\"two\" page=\"p\"/></updcast>",
        "<updcast><product name=\"trovik\" version=\"2\"/></updcast>",
        "<updcast><product name=\"trovik\" version=\"2\" page=\"p\"/>",
    };
    for (const char* xml : bad)
        EXPECT_THROW(KyAutoUpdater::feedParse(xml, "trovik"), KyException) << xml;
}

TEST_F(UpdaterTest, WithoutAnHttpsAddressNothingIsFetched) {
    // Empty, plain http, ftp, and https with no host: none of them may be fetched, by either kind
    // of check.
    for (const char* url : {"", "http://example.com/updcast.xml", "ftp://example.com/x", "https://"}) {
        SCOPED_TRACE(url);
        updater->updateCastUrlSet(url);
        EXPECT_FALSE(updater->canCheckUpdate());
        updater->updateCheck(true);
        updater->updateCheck(false);
        EXPECT_FALSE(updater->isChecking());
    }
    // Draining first lets any queued report or prompt arrive before the emptiness checks.
    testutil::guiDrain();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(reports->list.empty());
    EXPECT_TRUE(responder.entries.empty());
}

// An interactive check always shows a prompt whose message equals the report's text. A quiet one
// prompts only for a newer version, stays silent when up to date, and logs one warning on failure.
// An older feed version, such as 1.2.9 against 1.3, counts as up to date.
TEST_F(UpdaterTest, EachFeedIsReportedAsTheCheckWasAsked) {
    struct Case {
        const char* name;
        QByteArray body;
        KyString error;
        bool interactive;
        int outcome;
        const char* shownClass;  // the prompt the user sees, none when null
        const char* text;        // a part of the report
        // Only Warning is checked; any other value means that no warning line is expected.
        KyLog::Level logged;     // a log line of this level (Debug: none)
    };
    const Case cases[] = {
        {"newer, interactive", feedOf("1.10"), {}, true, KyAutoUpdater::outcomeNewer,
         "TDlgUserPrompt", "https://example.com/trovik/new", KyLog::Debug},
        {"newer, quiet", feedOf("1.10"), {}, false, KyAutoUpdater::outcomeNewer, "TDlgUserPrompt",
         "1.10", KyLog::Debug},
        {"same, interactive", feedOf("1.3.0"), {}, true, KyAutoUpdater::outcomeUpToDate,
         "TDlgUserPrompt", "up to date", KyLog::Debug},
        {"same, quiet", feedOf("1.3.0"), {}, false, KyAutoUpdater::outcomeUpToDate, nullptr, "",
         KyLog::Debug},
        {"older, interactive", feedOf("1.2.9"), {}, true, KyAutoUpdater::outcomeUpToDate,
         "TDlgUserPrompt", "up to date", KyLog::Debug},
        {"older, quiet", feedOf("1.2.9"), {}, false, KyAutoUpdater::outcomeUpToDate, nullptr, "",
         KyLog::Debug},
        {"malformed, interactive", "<updcast><product", {}, true, KyAutoUpdater::outcomeFailed,
         "TDlgUserPrompt", "malformed", KyLog::Debug},
        {"malformed, quiet", "<updcast><product", {}, false, KyAutoUpdater::outcomeFailed, nullptr,
         "malformed", KyLog::Warning},
        {"network error, quiet", {}, "Connection refused", false, KyAutoUpdater::outcomeFailed,
         nullptr, "Connection refused", KyLog::Warning},
    };
    updater->updateCastUrlSet(kSite);
    ASSERT_TRUE(updater->canCheckUpdate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same updater serves every case, so what the last case recorded is cleared.
        asked.clear();
        reports->list.clear();
        responder.entries.clear();
        guitest::LogCapture warnings(KyLog::Warning);
        updater->updateCheck(c.interactive);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], QUrl(kSite));  // the feed and nothing else
        // The check stays in flight until the fetcher's handler is called.
        EXPECT_TRUE(updater->isChecking());
        fetcher->answer(c.body, c.error);
        testutil::guiDrain();
        EXPECT_FALSE(updater->isChecking());
        ASSERT_EQ(reports->list.size(), 1u);
        EXPECT_EQ(reports->list[0].outcome, c.outcome);
        // The quiet up-to-date cases give "" here, which every text contains, so for them only the
        // outcome and the absence of a prompt are checked.
        EXPECT_TRUE(reports->list[0].text.contains(c.text)) << reports->list[0].text.toStdString();
        if (c.shownClass) {
            ASSERT_EQ(responder.entries.size(), 1u);
            EXPECT_EQ(responder.entries[0].className, c.shownClass);
            EXPECT_EQ(responder.entries[0].message.qt(), reports->list[0].text);
        } else {
            EXPECT_TRUE(responder.entries.empty());
        }
        EXPECT_EQ(warnings.lines.size(), c.logged == KyLog::Warning ? 1u : 0u);
    }
}

TEST_F(UpdaterTest, AutoUpdateSwitchesTheQuietCheckAndIsKeptInItsFile) {
    updater->updateCastUrlSet(kSite);
    // On by default. Turned off, it stops only the quiet check.
    EXPECT_TRUE(updater->autoUpdateGet());  // on by default
    updater->autoUpdateSet(false);
    updater->updateCheck(false);
    EXPECT_TRUE(asked.empty());
    // An interactive check runs all the same.
    updater->updateCheck(true);
    EXPECT_EQ(asked.size(), 1u);

    // A second updater on the same file reads the value the first one stored. The third confirms
    // that switching it back on is stored too.
    KyAutoUpdater again("Varnel", "trovik", "1.3");
    again.settingsPathSet(dir.filePath("autoUpdate.xml"));
    EXPECT_FALSE(again.autoUpdateGet());
    again.autoUpdateSet(true);
    KyAutoUpdater third("Varnel", "trovik", "1.3");
    third.settingsPathSet(dir.filePath("autoUpdate.xml"));
    EXPECT_TRUE(third.autoUpdateGet());
}

// A quiet check in flight takes up the interactive request: one fetch only. Its single report is
// marked interactive and shows a prompt even though 1.3 equals 1.3, where a quiet check would stay
// silent.
TEST_F(UpdaterTest, AnInteractiveAskDuringAQuietCheckIsAnsweredByIt) {
    updater->updateCastUrlSet(kSite);
    updater->updateCheck(false);
    updater->updateCheck(true);
    EXPECT_EQ(asked.size(), 1u);
    fetcher->answer(feedOf("1.3"));
    testutil::guiDrain();
    ASSERT_EQ(reports->list.size(), 1u);
    EXPECT_TRUE(reports->list[0].interactive);
    EXPECT_EQ(responder.entries.size(), 1u);
}

// ---- the real fetcher, on loopback only ---------------------------------------------

namespace {

// EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
// value. A file that fails to open gives an empty certificate, and the test goes on.
QSslCertificate fixtureCert() {
    QFile f(QString(TROVIK_KYGUI_FIXTURES) + "update-server.crt");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QSslCertificate(f.readAll(), QSsl::Pem);
}

QSslKey fixtureKey() {
    QFile f(QString(TROVIK_KYGUI_FIXTURES) + "update-server.key");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QSslKey(f.readAll(), QSsl::Ec, QSsl::Pem);
}

// An https server on 127.0.0.1 that answers every request with one body
// (the whole answer when it starts with "HTTP/").
class FeedServer {
public:
    // TLS with the fixture certificate and key, not asking the client for one. Every connection is
    // served with the same body.
    explicit FeedServer(QByteArray body) : body_(std::move(body)) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(fixtureCert());
        conf.setPrivateKey(fixtureKey());
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(conf);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
        });
        // Listening on loopback with no port given lets the system pick a free one, which url()
        // reads back.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    }
    QString url() const {
        return QString("https://127.0.0.1:%1/dl/software/varnel/trovik/updcast.xml")
            .arg(server_.serverPort());
    }
    // Counts requests whose headers were complete and were answered.
    int requests = 0;

private:
    void serve(QTcpSocket* s) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
            // Answers once a read holds the blank line that ends the headers; a request body is
            // never awaited.
            if (!s->readAll().contains("\r\n\r\n")) return;
            ++requests;
            // A body starting with "HTTP/" is sent raw, so a test can set its own status and
            // headers, as the redirect test does.
            if (body_.startsWith("HTTP/"))
                s->write(body_);
            else
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                         QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" +
                         body_);
            // The connection is closed after each answer, matching the "Connection: close" header
            // sent.
            s->disconnectFromHost();
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
    QByteArray body_;
    QSslServer server_;
};

// A plain TCP server that takes connections and never says a word.
class SilentServer {
public:
    // Never accepts or reads, so the client's TLS handshake gets no reply and the fetch can end
    // only by its time limit.
    SilentServer() { EXPECT_TRUE(server_.listen(QHostAddress::LocalHost)); }
    QString url() const { return QString("https://127.0.0.1:%1/updcast.xml").arg(server_.serverPort()); }

private:
    QTcpServer server_;
};

class RealFetcherTest : public ::testing::Test {
protected:
    // A fetcher with a short limit, trusting the fixture certificate when asked.
    KyAutoUpdater& updaterMake(const QString& url, bool trusted) {
        // Each call replaces the updater, which frees the previous one. No settings path is set
        // here.
        updater = std::make_unique<KyAutoUpdater>("Varnel", "trovik", "1.3");
        auto f = std::make_unique<KyUpdateFetcherHttps>();
        // A short limit keeps the silent-server cases brief.
        f->timeoutSet(kTimeoutMs);
        // Without this, the fixture certificate is not trusted, and
        // ATrustedTlsServersFeedIsReadAnUntrustedOneIsRefused expects the fetch to fail.
        if (trusted) f->caCertificatesAdd({fixtureCert()});
        updater->fetcherSet(std::move(f));
        updater->updateCastUrlSet(url);
        // Emplacing destroys the previous Reports and connects a new one to this updater.
        reports.emplace(*updater);
        return *updater;
    }
    // The one report, within the limit and a margin.
    Reports::Report reportWait() {
        QElapsedTimer t;
        t.start();
        // Waits up to the limit plus 10 s so a hang cannot stall the suite, but then demands the
        // report came within 1500 + 5000 = 6500 ms.
        EXPECT_TRUE(testutil::waitFor([&] { return !reports->list.empty(); }, kTimeoutMs + 10000));
        EXPECT_LT(t.elapsed(), kTimeoutMs + 5000);
        testutil::guiDrain();  // the prompt it opened is answered now
        // With no report, outcome -1 is returned so the caller's checks fail instead of reading an
        // empty list.
        return reports->list.empty() ? Reports::Report{-1, {}, false} : reports->list.front();
    }
    static constexpr int kTimeoutMs = 1500;
    std::unique_ptr<KyAutoUpdater> updater;
    std::optional<Reports> reports;
    testutil::DlgResponder responder;
};

}  // namespace

TEST_F(RealFetcherTest, AClosedPortOrASilentServerIsAnErrorShownOrLogged) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QString("https://127.0.0.1:%1/updcast.xml").arg(closed.serverPort());
    // Closing right after listening leaves a port that was just free and that nothing listens on
    // now.
    closed.close();
    SilentServer silent;
    struct Case {
        const char* name;
        QString url;
        bool interactive;
    };
    const Case cases[] = {{"closed port, interactive", closedUrl, true},
                          {"closed port, quiet", closedUrl, false},
                          {"silent, interactive", silent.url(), true},
                          {"silent, quiet", silent.url(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.entries.clear();
        guitest::LogCapture warnings(KyLog::Warning);
        // The fixture is trusted, so only the connection itself can fail.
        updaterMake(c.url, true).updateCheck(c.interactive);
        const Reports::Report r = reportWait();
        EXPECT_EQ(r.outcome, KyAutoUpdater::outcomeFailed);
        testutil::guiDrain();
        EXPECT_EQ(responder.entries.size(), c.interactive ? 1u : 0u);
        EXPECT_EQ(warnings.lines.size(), c.interactive ? 0u : 1u);
    }
}

// The same server both times; only the second updater lacks trust, and its error text must mention
// the certificate or SSL.
TEST_F(RealFetcherTest, ATrustedTlsServersFeedIsReadAnUntrustedOneIsRefused) {
    FeedServer server(feedOf("1.10"));
    updaterMake(server.url(), true).updateCheck(true);
    Reports::Report r = reportWait();
    EXPECT_EQ(r.outcome, KyAutoUpdater::outcomeNewer) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains("https://example.com/trovik/new"));
    EXPECT_EQ(server.requests, 1);

    updaterMake(server.url(), false).updateCheck(true);
    r = reportWait();
    EXPECT_EQ(r.outcome, KyAutoUpdater::outcomeFailed);
    EXPECT_TRUE(r.text.contains("certificate", Qt::CaseInsensitive) ||
                r.text.contains("SSL", Qt::CaseInsensitive))
        << r.text.toStdString();
}

TEST_F(RealFetcherTest, AFeedOfAMebibyteIsRefused) {
    QByteArray big = feedOf("1.10");
    // A mebibyte of spaces before the closing tag keeps the XML valid, so only the size can cause
    // the refusal, whose text names 64 KiB.
    big.insert(big.indexOf("</updcast>"), QByteArray(1024 * 1024, ' '));
    FeedServer server(big);
    updaterMake(server.url(), true).updateCheck(true);
    const Reports::Report r = reportWait();
    EXPECT_EQ(r.outcome, KyAutoUpdater::outcomeFailed);
    EXPECT_TRUE(r.text.contains("64 KiB")) << r.text.toStdString();
}

TEST_F(RealFetcherTest, AnUpdaterFreedWhileItsCheckHangsEndsQuietly) {
    SilentServer silent;
    updaterMake(silent.url(), true).updateCheck(true);
    // Draining and then clearing leaves only prompts shown after the updater is freed to be
    // counted.
    testutil::guiDrain();
    responder.entries.clear();
    EXPECT_TRUE(updater->isChecking());
    updater.reset();
    // Past the limit: nothing reports, nothing is shown.
    QElapsedTimer t;
    t.start();
    // Waits until 200 ms past the limit, with a cap of 2500 ms. reports still exists, so a late
    // report would be seen here.
    testutil::waitFor([&] { return t.elapsed() > kTimeoutMs + 200; }, kTimeoutMs + 1000);
    EXPECT_TRUE(reports->list.empty());
    EXPECT_TRUE(responder.entries.empty());
}

TEST_F(RealFetcherTest, ARedirectToPlainHttpIsNotFollowed) {
    // Where the redirect points, a plain server would hand out a newer feed.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
    int plainRequests = 0;
    // newConnection counts even connections that are never accepted.
    QObject::connect(&plain, &QTcpServer::newConnection, [&] { ++plainRequests; });
    // The redirect leads from https to plain http on loopback. The fetch must fail after one
    // request, and the plain server must get no connection.
    FeedServer server("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" +
                      QByteArray::number(plain.serverPort()) +
                      "/updcast.xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    updaterMake(server.url(), true).updateCheck(true);
    const Reports::Report r = reportWait();
    EXPECT_EQ(r.outcome, KyAutoUpdater::outcomeFailed) << r.text.toStdString();
    EXPECT_EQ(server.requests, 1);
    // Drained first so that a late connection to the plain server would be counted.
    testutil::guiDrain();
    EXPECT_EQ(plainRequests, 0);
}
