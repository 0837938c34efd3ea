/*
 * Manages one domain's translation catalogues and the scopes to re-translate. Every locale change
 * goes through localeApply. It replaces the installed QTranslators with those found along the
 * ';'-separated search path plus Qt's own, sets the conversion locale, records the code and calls
 * stringsUpdate on each scope still registered. Settings, scopes and criteria sit under lock_,
 * which is never held while translators load or scopes run. The tree translator is a process-wide
 * pointer kept outside the lock.
 */
#include "kycore/KyI18nManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <atomic>

#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyLocale.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"

namespace {
// Atomic, so it can be set and read from any thread without lock_. The manager never deletes it.
std::atomic<KyI18nTreeTranslatorIntf*> g_treeTranslator{nullptr};
}  // namespace

KyI18nManager::KyI18nManager(QObject* owner, const KyString& domain)
    : QObject(owner), domain_(domain) {}

KyI18nManager::~KyI18nManager() {
    std::vector<KyI18nManagerScope*> scopes;
    {
        // Swapped out under the lock so clearing the scopes' back-pointers needs no lock.
        std::lock_guard<std::mutex> l(lock_);
        scopes.swap(scopes_);
    }
    // A scope destroyed later sees mgr_ null and does not call scopeRemove on a freed manager.
    for (auto* s : scopes) s->mgr_ = nullptr;
    // Each translator is removed from the application before its unique_ptr frees it.
    translatorsUnload();
}

KyString KyI18nManager::translate(const KyString& text) const {
    return KyStringI18n::translate(text, domain_);
}

void KyI18nManager::translationSearchPathSet(const KyString& path) {
    KyString loaded;
    {
        std::lock_guard<std::mutex> l(lock_);
        searchPath_ = path;
        // Read under the lock, but localeApply runs outside it: localeApply takes lock_ itself,
        // and std::mutex is not recursive. Before any locale is applied, nothing reloads.
        loaded = currentLocale_;
    }
    if (!loaded.isEmpty()) localeApply(loaded);
}

KyString KyI18nManager::translationSearchPathGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return searchPath_;
}

void KyI18nManager::defaultLocaleSet(const KyString& code) {
    std::lock_guard<std::mutex> l(lock_);
    defaultLocale_ = code;
}

KyString KyI18nManager::defaultLocaleGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return defaultLocale_;
}

void KyI18nManager::currentLocaleSet(const KyString& code) {
    KyString target = code;
    {
        std::lock_guard<std::mutex> l(lock_);
        // With code "" and default "en", "en" is applied the first time and skipped after that. If
        // the default is empty too, "" equals the unset currentLocale_ and nothing happens.
        if (target.isEmpty()) target = defaultLocale_;
        if (target == currentLocale_) return;
    }
    localeApply(target);
}

KyString KyI18nManager::currentLocaleGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return currentLocale_.isEmpty() ? defaultLocale_ : currentLocale_;
}

void KyI18nManager::localeApply(const KyString& code) {
    // Translators are loaded before currentLocale_ changes and before scopes run, so handlers read
    // texts in the new language.
    translatorsLoad(code);
    KyLocale::localeSet(QLocale(code.qt()));
    std::vector<KyI18nManagerScope*> scopes;
    {
        std::lock_guard<std::mutex> l(lock_);
        currentLocale_ = code;
        // Handlers run on a copy without the lock, since they may create or destroy scopes, which
        // takes lock_.
        scopes = scopes_;
    }
    // A handler may destroy scopes (a view closing itself): ask before each call.
    for (auto* s : scopes)
        if (hasScope(s)) s->stringsUpdate();
}

KyStringArray KyI18nManager::foldersGet() const {
    KyStringArray out;
    // "a/; ;b" gives ["a/", "b"]: items are trimmed and empty ones dropped.
    for (const auto& f : KyStringArray::split(translationSearchPathGet(), ";")) {
        const KyString t = f.trimmed();
        if (!t.isEmpty()) out.push_back(t);
    }
    return out;
}

void KyI18nManager::translatorsLoad(const KyString& code) {
    // Unloaded first, so a switch from de_DE to fr_FR leaves no German catalogue installed.
    translatorsUnload();
    qtTranslatorLoad(code);
    // This suffix matches any domain's file: both "trovik_de_DE.qm" and "trovik_meter_de_DE.qm"
    // load for "de_DE".
    const QString suffix = QStringLiteral("_%1.qm").arg(code.qt());
    for (const auto& folder : foldersGet()) {
        const QDir dir(folder.qt());
        const QStringList files =
            dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            auto t = std::make_unique<QTranslator>();
            if (!t->load(dir.filePath(f))) {
                KyLog::warning("Could not load the translation file %s", dir.filePath(f));
                continue;
            }
            // Without a QCoreApplication the translator is kept but not installed.
            if (QCoreApplication::instance()) QCoreApplication::installTranslator(t.get());
            translators_.push_back(std::move(t));
        }
    }
}

void KyI18nManager::qtTranslatorLoad(const KyString& code) {
    const QLocale locale(code.qt());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto t = std::make_unique<QTranslator>();
    // Qt tries the locale's languages in order, e.g. qtbase_de_DE.qm, then qtbase_de.qm.
    if (!t->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // Qt's texts are English already.
        if (locale.language() != QLocale::English)
            KyLog::warning("Qt's own translation for %s is not installed in %s", code,
                           KyString(folder));
        return;
    }
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(t.get());
    translators_.push_back(std::move(t));
}

void KyI18nManager::translatorsUnload() {
    for (auto& t : translators_)
        if (QCoreApplication::instance()) QCoreApplication::removeTranslator(t.get());
    translators_.clear();
}

KyStringArray KyI18nManager::availableLocalesGet() const {
    // Accepts "de" or "de_DE", not "meter_de_DE".
    static const QRegularExpression kLocaleCode("^[a-z]{2,3}(_[A-Z]{2})?$");
    const QString prefix = domain_.qt() + QLatin1Char('_');
    QStringList codes;
    const KyString def = defaultLocaleGet();
    if (!def.isEmpty()) codes << def.qt();
    for (const auto& folder : foldersGet()) {
        const QStringList files =
            QDir(folder.qt()).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files);
        for (const QString& f : files) {
            // "trovik_meter_de_DE.qm" is another domain's catalogue, not a locale "meter_de_DE".
            const QString code = f.mid(prefix.size(), f.size() - prefix.size() - 3);
            if (kLocaleCode.match(code).hasMatch()) codes << code;
        }
    }
    codes.sort();
    // The default locale usually has its own file as well; after sorting, the duplicate is
    // adjacent and dropped.
    codes.removeDuplicates();
    return codes;
}

KyString KyI18nManager::languageNameGet(const KyString& code) {
    const QLocale l(code.qt());
    // An unrecognised code parses as QLocale::C and is returned unchanged.
    if (l.language() == QLocale::C) return code;
    QString name = l.nativeLanguageName();
    if (!name.isEmpty()) name[0] = name[0].toUpper();  // "français" heads a menu item
    return name;
}

void KyI18nManager::searchCriteriaAdd(const KyString& className, const KyString& properties,
                                      bool flag) {
    SearchCriterion c{className, {}, flag};
    for (const KyString& p : KyStringArray::split(properties, ","))
        c.properties.push_back(p.trimmed());
    std::lock_guard<std::mutex> l(lock_);
    criteria_.push_back(std::move(c));
}

std::vector<KyI18nManager::SearchCriterion> KyI18nManager::searchCriteriaGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return criteria_;
}

void KyI18nManager::orgStringsMapBuild(QObject* root, bool withChildren, bool replace) {
    if (auto* t = treeTranslatorGet()) t->sourcesRecord(*this, root, withChildren, replace);
}

void KyI18nManager::treeTranslatorSet(KyI18nTreeTranslatorIntf* translator) {
    g_treeTranslator = translator;
}

KyI18nTreeTranslatorIntf* KyI18nManager::treeTranslatorGet() {
    return g_treeTranslator;
}

void KyI18nManager::scopeAdd(KyI18nManagerScope* scope) {
    std::lock_guard<std::mutex> l(lock_);
    // Registering twice is ignored, so each scope is told once per change.
    if (std::find(scopes_.begin(), scopes_.end(), scope) == scopes_.end()) scopes_.push_back(scope);
}

void KyI18nManager::scopeRemove(KyI18nManagerScope* scope) {
    std::lock_guard<std::mutex> l(lock_);
    std::erase(scopes_, scope);
}

bool KyI18nManager::hasScope(KyI18nManagerScope* scope) const {
    std::lock_guard<std::mutex> l(lock_);
    return std::find(scopes_.begin(), scopes_.end(), scope) != scopes_.end();
}
