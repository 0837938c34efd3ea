/*
 * Checks an https feed for a newer product version. updateCheck starts one asynchronous fetch
 * through the fetcher, onFetched parses the feed and compares versions, and report shows or logs
 * the result and emits checked. checking_ and interactive_ are the state shared along this path.
 * The Auto Update switch is read from an XML settings file when its path is set and written back
 * as soon as it changes.
 */
#include "kycore_gui/KyAutoUpdater.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyUpdateFetcherHttps.h"
#include "kycore_gui/KyUtilities.h"

namespace {

constexpr const char* kAutoUpdateKey = "AutoUpdate";

KyString i18n(const char* text) {
    return KyStringI18n::translate(text);
}

bool isVersion(const QString& v) {
    // Matches one or more dot-separated groups of 1 to 9 digits, so each part fits a long long:
    // "2.10.3" matches, while "2." and "v2" do not.
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    return re.match(v).hasMatch();
}

}  // namespace

KyAutoUpdater::KyAutoUpdater(const KyString& company, const KyString& product,
                             const KyString& version, QObject* parent)
    : QObject(parent), company_(company), product_(product), version_(version) {}

KyAutoUpdater::~KyAutoUpdater() {
    // A check in flight ends with the updater, unreported.
    if (fetcher_) fetcher_->cancel();
}

void KyAutoUpdater::updateCastUrlSet(const KyString& url) {
    // The address is cleared first, so a rejected address leaves no earlier one in place and
    // canCheckUpdate turns false.
    url_ = QUrl();
    if (url.isEmpty()) return;
    const QUrl u(url.qt(), QUrl::StrictMode);
    // StrictMode parsing plus the scheme and host tests reject relative, http and host-less
    // addresses.
    if (!u.isValid() || u.scheme() != QLatin1String("https") || u.host().isEmpty()) {
        KyLog::warning(
            "The update feed address '%s' is not an https address: updates are not checked", url);
        return;
    }
    url_ = u;
}

void KyAutoUpdater::settingsPathSet(const KyString& path) {
    settingsPath_ = path;
    // Auto Update is reset to on before reading, so an empty path or a failed read leaves it on.
    autoUpdate_ = true;
    if (path.isEmpty()) return;
    try {
        auto s = KyStreamXml::create(path, KyStreamIntf::ModeRead);
        autoUpdate_ = s->boolRead(kAutoUpdateKey, true);
    } catch (...) {
        KyLog::warning(KyException::currentMessageGet());
    }
}

void KyAutoUpdater::autoUpdateSet(bool on) {
    autoUpdate_ = on;
    // Without a settings file, the switch lasts only as long as this object.
    if (settingsPath_.isEmpty()) return;
    try {
        auto s = KyStreamXml::create(settingsPath_, KyStreamIntf::ModeWrite);
        s->valueWrite(kAutoUpdateKey, on);
        s->commit();
    } catch (...) {
        KyLog::error(KyException::currentMessageGet());
    }
}

void KyAutoUpdater::fetcherSet(std::unique_ptr<KyUpdateFetcherIntf> fetcher) {
    if (fetcher_) fetcher_->cancel();
    // The running check is cancelled and checking_ cleared, so a new check can start with the new
    // fetcher.
    checking_ = false;
    fetcher_ = std::move(fetcher);
}

void KyAutoUpdater::updateCheck(bool interactive) {
    if (!canCheckUpdate()) return;
    if (!interactive && !autoUpdate_) return;
    if (checking_) {
        interactive_ = interactive_ || interactive;
        return;
    }
    // An https fetcher is made on the first check when none was set.
    if (!fetcher_) fetcher_ = std::make_unique<KyUpdateFetcherHttps>();
    checking_ = true;
    interactive_ = interactive;
    fetcher_->fetch(
        url_, [this](const QByteArray& body, const KyString& error) { onFetched(body, error); });
}

void KyAutoUpdater::onFetched(const QByteArray& body, const KyString& error) {
    // checking_ is cleared before reporting, so a receiver of checked can start a new check.
    checking_ = false;
    if (!error.isEmpty()) {
        report(outcomeFailed, error);
        return;
    }
    try {
        const Feed feed = feedParse(body, product_);
        // Only a strictly greater feed version counts as newer, so "1.2" against "1.2.0" is up to
        // date; if the product's own version is malformed, the throw is reported as a failure.
        if (versionCompare(feed.version, version_) > 0)
            report(outcomeNewer,
                   KyString::format(i18n("A newer version of %s is available: %s (you have %s).\n"
                                         "Download page: %s"),
                                    product_, feed.version, version_, feed.page));
        else
            report(outcomeUpToDate,
                   KyString::format(i18n("%s %s is up to date."), product_, version_));
    } catch (...) {
        report(outcomeFailed, KyException::currentMessageGet());
    }
}

void KyAutoUpdater::report(Outcome outcome, const KyString& text) {
    const bool interactive = interactive_;
    KyString shown = text;
    const KyString caption = i18n("Update check");
    if (outcome == outcomeFailed) {
        shown = KyString::format(i18n("Could not check for updates: %s"), text);
        if (interactive)
            KyUtilities::errorShow(shown, caption);
        else
            KyLog::warning("Could not check for updates: %s", text);
    } else if (outcome == outcomeNewer || interactive) {
        KyUtilities::messageShow(shown, caption);
    } else {
        shown = {};
    }
    emit checked(outcome, shown.qt(), interactive);
}

KyAutoUpdater::Feed KyAutoUpdater::feedParse(const QByteArray& xml, const KyString& product) {
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("updcast"))
        throw KyException("The update feed is malformed: %s",
                          KyString(r.hasError() ? r.errorString() : QStringLiteral("no updcast")));
    Feed feed;
    bool found = false;
    while (r.readNextStartElement()) {
        // Only the first product element with this name counts; every element, this one included,
        // is then skipped whole, children and all.
        if (r.name() == QLatin1String("product") && r.attributes().value("name") == product.qt() &&
            !found) {
            feed.version = r.attributes().value("version").toString().trimmed();
            feed.page = r.attributes().value("page").toString().trimmed();
            found = true;
        }
        r.skipCurrentElement();
    }
    if (r.hasError())
        throw KyException("The update feed is malformed: %s", KyString(r.errorString()));
    if (!found) throw KyException("The update feed names no version of %s", product);
    if (!isVersion(feed.version.qt()))
        throw KyException("The update feed gives a malformed version: '%s'", feed.version);
    if (feed.page.isEmpty()) throw KyException("The update feed gives no download page");
    return feed;
}

int KyAutoUpdater::versionCompare(const KyString& a, const KyString& b) {
    if (!isVersion(a.qt())) throw KyException("'%s' is not a version", a);
    if (!isVersion(b.qt())) throw KyException("'%s' is not a version", b);
    const QStringList pa = a.qt().split('.');
    const QStringList pb = b.qt().split('.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // Missing trailing parts count as 0: "1.2" against "1.2.1" compares 0 with 1 at index 2
        // and gives -1.
        const long long x = i < pa.size() ? pa[i].toLongLong() : 0;
        const long long y = i < pb.size() ? pb[i].toLongLong() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
