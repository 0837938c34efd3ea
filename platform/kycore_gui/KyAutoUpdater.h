#pragma once
// The update check: reads the maker's feed (docs/update-feed.md) and tells
// whether a newer version of the product exists. It fetches the feed and
// nothing else, and never downloads, runs or installs anything: a newer
// version is reported with its page address, as text.
//
// Without a feed address (or with one that is not https) nothing can be
// checked and nothing goes on the network. The check is asynchronous: asked
// at start it never delays the program. Interactive, the user is told a newer
// version, "up to date" or the error; quiet (at start, while Auto Update is
// on), only a newer version, and failures go to the application log. Auto
// Update is kept in the updater's own file. GUI thread only.
#include <QObject>
#include <QUrl>
#include <memory>

#include "kycore/KyString.h"
#include "kycore_gui/KyUpdateFetcherIntf.h"

class KyAutoUpdater : public QObject {
    Q_OBJECT
public:
    // What the check found.
    enum Outcome { outcomeNewer, outcomeUpToDate, outcomeFailed };
    struct Feed {
        KyString version;
        KyString page;
    };

    KyAutoUpdater(const KyString& company, const KyString& product, const KyString& version,
                  QObject* parent = nullptr);
    ~KyAutoUpdater() override;

    // The feed's address; anything but an https address leaves none (logged).
    void updateCastUrlSet(const KyString& url);
    KyString updateCastUrlGet() const { return url_.toString(); }
    bool canCheckUpdate() const { return url_.isValid(); }

    // Starts a check unless one runs (an interactive ask makes the running
    // one interactive). Quiet, it runs only while Auto Update is on.
    void updateCheck(bool interactive);
    bool isChecking() const { return checking_; }

    // The file Auto Update is kept in; read when set (on by default).
    void settingsPathSet(const KyString& path);
    bool autoUpdateGet() const { return autoUpdate_; }
    // Kept at once in the settings file (a failure is logged).
    void autoUpdateSet(bool on);

    // The fetcher (an https one unless set); owned.
    void fetcherSet(std::unique_ptr<KyUpdateFetcherIntf> fetcher);

    // The product's entry of a feed; throws KyException when the feed is malformed.
    static Feed feedParse(const QByteArray& xml, const KyString& product);
    // <0, 0, >0 as a is older, the same or newer than b, number by number.
    // Throws KyException for a version that is not numbers and dots.
    static int versionCompare(const KyString& a, const KyString& b);

signals:
    // After every check: what it found and the text the user was shown or the
    // log got (empty for a quiet "up to date").
    void checked(int outcome, const QString& report, bool interactive);

private:
    void onFetched(const QByteArray& body, const KyString& error);
    void report(Outcome outcome, const KyString& text);

    const KyString company_;
    const KyString product_;
    const KyString version_;
    QUrl url_;
    KyString settingsPath_;
    bool autoUpdate_ = true;
    bool checking_ = false;
    bool interactive_ = false;
    std::unique_ptr<KyUpdateFetcherIntf> fetcher_;
};
