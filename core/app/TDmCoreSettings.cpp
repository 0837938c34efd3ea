/*
 * Reads and writes basic.xml through an XML stream and holds the translation manager that the
 * stored language drives. The constructor reads only the script key, so it is available before
 * load runs. load returns the data path and the branch flag, and it passes the language to the
 * translation manager only when i18nInit has already created one; otherwise the language is
 * dropped. save writes the manager's current locale rather than a stored copy, so i18nInit should
 * come before both calls for the language to survive a load and save.
 */
#include "core/app/TDmCoreSettings.h"

#include "core/app/TDmCore.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyStreamXml.h"

namespace {
constexpr const char* kDataPathKey = "DataPath";
constexpr const char* kLanguageKey = "Language";
constexpr const char* kAutoCreateBranchesKey = "AutoCreateBranches";
constexpr const char* kScriptKeyKey = "ScriptKey";
constexpr const char* kLanguageDefault = "en_GB";
constexpr const char* kI18nDomain = "trovik";

// The widget texts the translation manager re-translates: class, properties.
struct I18nCriterion {
    const char* className;
    const char* properties;
};
constexpr I18nCriterion kI18nCriteria[] = {
    {"TTabItem", "Text"},  {"TButton", "Text"},     {"TCheckBox", "Text"},
    {"TGroupBox", "Text"}, {"TEdit", "TextPrompt"}, {"TCustomAction", "Text,Hint,Category"},
    {"TLabel", "Text"},    {"TText", "Text"},       {"TExpander", "Text"},
};
}  // namespace

// ---- basic.xml --------------------------------------------------------------

TDmCoreSettings::TDmCoreSettings(QObject* i18nOwner) : i18nOwner_(i18nOwner) {
    auto s = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeRead);
    scriptKeyStored_ = s->hasValue(kScriptKeyKey);
    // When basic.xml has no ScriptKey, the workspace default is used and scriptKeyStored_ stays
    // false, so save leaves the file without a key.
    scriptKey_ = scriptKeyStored_ ? s->stringRead(kScriptKeyKey) : KyWorkspace::defaultScriptKey();
}

TDmCoreSettings::Basic TDmCoreSettings::load() {
    auto s = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeRead);
    Basic basic;
    basic.dataPath = s->stringRead(kDataPathKey, TDmCore::dataPathGet());
    const KyString language = s->stringRead(kLanguageKey, kLanguageDefault);
    // Without a translation manager the language read here goes nowhere, and save later writes the
    // default language instead.
    if (i18nMgr_) i18nMgr_->currentLocaleSet(language);
    basic.autoCreateBranches = s->boolRead(kAutoCreateBranchesKey, true);
    return basic;
}

void TDmCoreSettings::save(const Basic& basic) const {
    auto s = KyStreamXml::create(TDmCore::basicSettingsPathGet(), KyStreamIntf::ModeWrite);
    s->valueWrite(kDataPathKey, basic.dataPath);
    s->valueWrite(kLanguageKey,
                  i18nMgr_ ? i18nMgr_->currentLocaleGet() : KyString(kLanguageDefault));
    s->valueWrite(kAutoCreateBranchesKey, basic.autoCreateBranches);
    if (scriptKeyStored_) s->valueWrite(kScriptKeyKey, scriptKey_);
    s->commit();
}

// ---- translations -----------------------------------------------------------

void TDmCoreSettings::i18nInit() {
    // i18nReady_ is never cleared, so after i18nUninit a second call creates nothing and i18nMgr_
    // stays null; load and save then fall back to the default language.
    if (i18nReady_) return;
    i18nMgr_ = new KyI18nManager(i18nOwner_, kI18nDomain);
    for (const I18nCriterion& c : kI18nCriteria)
        i18nMgr_->searchCriteriaAdd(c.className, c.properties, false);
    i18nMgr_->orgStringsMapBuild(nullptr, true, false);
    i18nMgr_->translationSearchPathSet(TDmCore::translationFolderGet());
    i18nMgr_->defaultLocaleSet(kLanguageDefault);
    i18nReady_ = true;
}

void TDmCoreSettings::i18nUninit() {
    delete i18nMgr_;
    i18nMgr_ = nullptr;
}
