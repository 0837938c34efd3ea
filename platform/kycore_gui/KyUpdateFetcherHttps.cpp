/*
 * Runs one fetch at a time. fetch cancels any earlier fetch, then starts a GET with peer
 * verification and a redirect policy, and arms a single-shot timer. readyRead adds the bytes to
 * the body under the size cap. The finish signal, the timeout and an oversize body all lead to
 * end(), which drops the reply before calling the handler once.
 */
#include "kycore_gui/KyUpdateFetcherHttps.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyUtilities.h"

namespace {
constexpr int kRedirectsMax = 5;
}  // namespace

KyUpdateFetcherHttps::KyUpdateFetcherHttps(QObject* parent)
    : QObject(parent), nam_(new QNetworkAccessManager(this)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // The seconds are rounded up: 1500 ms reads as 2 seconds, 20000 ms as 20.
        fail(KyString::format(KyStringI18n::translate("No answer within %d seconds"),
                              (timeoutMs_ + 999) / 1000));
    });
}

KyUpdateFetcherHttps::~KyUpdateFetcherHttps() {
    cancel();
}

void KyUpdateFetcherHttps::fetch(const QUrl& url, Handler done) {
    // The earlier fetch's handler is dropped, so it never runs.
    cancel();
    done_ = std::move(done);
    body_.clear();
    if (url.scheme() != QLatin1String("https")) {
        // Later, as a network answer would come.
        QTimer::singleShot(0, this, [this, url] {
            fail(KyString::format(KyStringI18n::translate("Only https addresses are fetched: %s"),
                                  KyString(url.toString())));
        });
        return;
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(kRedirectsMax);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The added certificates are trusted in addition to the default configuration's, not instead
    // of them.
    if (!extraCas_.isEmpty()) ssl.addCaCertificates(extraCas_);
    req.setSslConfiguration(ssl);
    reply_ = nam_->get(req);
    connect(reply_, &QNetworkReply::readyRead, this, &KyUpdateFetcherHttps::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &KyUpdateFetcherHttps::onFinished);
    // The timer is started once per fetch and is not restarted on data, so it bounds the whole
    // fetch.
    timer_.start(timeoutMs_);
}

void KyUpdateFetcherHttps::cancel() {
    done_ = {};
    replyDrop();
}

void KyUpdateFetcherHttps::replyDrop() {
    timer_.stop();
    if (!reply_) return;
    QNetworkReply* r = reply_;
    // The member is cleared and the reply's signals to this object are cut before abort, so a
    // finished signal from the abort cannot reach onFinished. deleteLater lets a reply whose own
    // signal led here finish its call first.
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void KyUpdateFetcherHttps::onReadyRead() {
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // Both the bytes already read plus those pending and the declared Content-Length are checked.
    // Example: 60000 bytes read and 8000 available make 68000, which is over 65536 and fails.
    if (body_.size() + reply_->bytesAvailable() > sizeMax ||
        (length.isValid() && length.toLongLong() > sizeMax)) {
        fail(KyString::format(KyStringI18n::translate("The feed is larger than %d KiB"),
                              int(sizeMax / 1024)));
        return;
    }
    body_ += reply_->readAll();
}

void KyUpdateFetcherHttps::onFinished() {
    // A finished signal after the reply was dropped is ignored.
    if (!reply_) return;
    if (reply_->error() != QNetworkReply::NoError) {
        fail(KyString(reply_->errorString()));
        return;
    }
    // Collects bytes that arrived without a readyRead; this may fail on size, which drops the
    // reply.
    onReadyRead();
    if (!reply_) return;  // too large
    end(body_, {});
}

void KyUpdateFetcherHttps::fail(const KyString& error) {
    end({}, error);
}

void KyUpdateFetcherHttps::end(QByteArray body, const KyString& error) {
    // The handler is taken out before the reply is dropped and the handler called, so it runs at
    // most once and may start another fetch from inside.
    Handler done = std::move(done_);
    done_ = {};
    replyDrop();
    // Reached from a timer or the network's signals: nothing crosses the event loop.
    if (done) KyUtilities::guarded([&] { done(body, error); });
}
