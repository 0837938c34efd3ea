#pragma once
// The update feed over https: certificates checked (never ignored), no
// redirect to a less safe scheme, at most sizeMax bytes, the whole fetch
// within the timeout. Any other scheme is refused before anything is sent.
// GUI thread (or any one thread with an event loop).
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>

#include "kycore_gui/KyUpdateFetcherIntf.h"

class QNetworkAccessManager;
class QNetworkReply;

class KyUpdateFetcherHttps : public QObject, public KyUpdateFetcherIntf {
    Q_OBJECT
public:
    static constexpr qint64 sizeMax = 64 * 1024;
    static constexpr int timeoutMsDefault = 20000;

    explicit KyUpdateFetcherHttps(QObject* parent = nullptr);
    ~KyUpdateFetcherHttps() override;

    void fetch(const QUrl& url, Handler done) override;
    void cancel() override;

    // Test hooks: a shorter limit, and certificates trusted besides the system's.
    void timeoutSet(int ms) { timeoutMs_ = ms; }
    void caCertificatesAdd(const QList<QSslCertificate>& certs) { extraCas_ += certs; }

private:
    void onReadyRead();
    void onFinished();
    void fail(const KyString& error);
    void replyDrop();
    void end(QByteArray body, const KyString& error);

    QNetworkAccessManager* nam_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    Handler done_;
    QTimer timer_;
    int timeoutMs_ = timeoutMsDefault;
    QList<QSslCertificate> extraCas_;
};
