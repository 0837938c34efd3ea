#pragma once
// The translation manager: finds Qt translation files (.qm) along a search
// path, installs the ones of the current locale into the application, and tells
// the bound scopes to re-translate when the locale changes. Translation files
// are named <domain>_<locale>.qm (trovik_de_DE.qm); each domain is a Qt
// translation context (see KyStringI18n). Used from the GUI thread; the
// getters may be called from any thread.
#include <QObject>
#include <memory>
#include <mutex>
#include <vector>

#include "kycore/KyString.h"

class KyI18nManager;
class KyI18nManagerScope;
class QTranslator;

// Re-translates the texts of a component's object tree (its widgets). The GUI
// library installs one; without it scopes only call their handlers.
class KyI18nTreeTranslatorIntf {
public:
    virtual ~KyI18nTreeTranslatorIntf() = default;
    virtual void treeTranslate(KyI18nManager& mgr, QObject* root) = 0;
    // Takes the texts showing now in root's tree (root alone without
    // withChildren; no root: every window) as their untranslated sources;
    // replace: also where a source was taken before.
    virtual void sourcesRecord(KyI18nManager& mgr, QObject* root, bool withChildren,
                               bool replace) = 0;
};

class KyI18nManager : public QObject {
    Q_OBJECT
public:
    // The owner frees the manager (Qt parent ownership); `domain` names the
    // program's own translation files.
    KyI18nManager(QObject* owner, const KyString& domain);
    ~KyI18nManager() override;

    KyString domainGet() const { return domain_; }
    // The text translated in the manager's domain; an unknown text gives itself.
    KyString translate(const KyString& text) const;

    // Folders separated by ";", e.g. "/opt/trovik/locale/;/opt/trovik/modules/locale/".
    // Reloads the current locale's translations from the new folders.
    void translationSearchPathSet(const KyString& path);
    KyString translationSearchPathGet() const;

    // The locale used while no current locale is set (the language the texts are written in).
    void defaultLocaleSet(const KyString& code);
    KyString defaultLocaleGet() const;

    // Loads every <name>_<code>.qm of the search path and Qt's own catalogue
    // of the language (qtbase_<lang>.qm), makes `code` the locale of
    // conversions (KyLocale) and tells every bound scope. An empty code means
    // the default locale. Setting the locale in force again does nothing.
    void currentLocaleSet(const KyString& code);
    KyString currentLocaleGet() const;

    // The default locale and every locale with a <domain>_<code>.qm in the
    // search path, sorted by code.
    KyStringArray availableLocalesGet() const;
    // The language's own name for a locale code ("Deutsch" for "de_DE").
    static KyString languageNameGet(const KyString& code);

    // Which texts of which widget classes the tree translator re-translates:
    // the class name, its property names (comma-separated) and a flag the
    // translator interprets. Kept here as data for the GUI library.
    struct SearchCriterion {
        KyString className;
        KyStringArray properties;
        bool flag = false;
    };
    void searchCriteriaAdd(const KyString& className, const KyString& properties, bool flag);
    std::vector<SearchCriterion> searchCriteriaGet() const;

    // Builds the map of untranslated texts: the texts the criteria name in
    // root's tree (root alone without withChildren; no root: every window), as
    // they show now, become the sources later translations start from, so a
    // text code puts there afterwards is left alone. replace: take the text
    // again where one was taken before (it may show a translation by then).
    // The tree translator keeps the map on the objects, so it outlives the
    // manager; without a tree translator there is nothing to map.
    void orgStringsMapBuild(QObject* root, bool withChildren, bool replace);

    // Process-wide; the GUI library sets it once. Not owned.
    static void treeTranslatorSet(KyI18nTreeTranslatorIntf* translator);
    static KyI18nTreeTranslatorIntf* treeTranslatorGet();

private:
    friend class KyI18nManagerScope;
    void scopeAdd(KyI18nManagerScope* scope);
    void scopeRemove(KyI18nManagerScope* scope);
    bool hasScope(KyI18nManagerScope* scope) const;
    KyStringArray foldersGet() const;
    void translatorsLoad(const KyString& code);
    // Qt's own texts (its file chooser's, its standard buttons') in the
    // locale's language, from Qt's translations folder.
    void qtTranslatorLoad(const KyString& code);
    void translatorsUnload();
    void localeApply(const KyString& code);

    const KyString domain_;
    mutable std::mutex lock_;                  // guards the members below
    KyString searchPath_;                      // guarded by lock_
    KyString defaultLocale_;                   // guarded by lock_
    KyString currentLocale_;                   // guarded by lock_; empty until set
    std::vector<KyI18nManagerScope*> scopes_;  // guarded by lock_
    std::vector<SearchCriterion> criteria_;    // guarded by lock_
    // Installed translators; changed on the GUI thread only.
    std::vector<std::unique_ptr<QTranslator>> translators_;
};
