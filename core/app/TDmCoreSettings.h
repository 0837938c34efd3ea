#pragma once
// The core's settings part: basic.xml in the settings folder (DataPath,
// Language, AutoCreateBranches, ScriptKey) and the translation manager that
// the Language setting drives.
//
// GUI thread only; no lock.
#include "kycore/KyString.h"

class KyI18nManager;
class QObject;

class TDmCoreSettings {
public:
    // What basic.xml holds for the other parts.
    struct Basic {
        KyString dataPath;
        bool autoCreateBranches = true;
    };

    // Reads the script key setting of basic.xml: the workspace needs it
    // before it loads the script. i18nOwner becomes the translation manager's parent.
    explicit TDmCoreSettings(QObject* i18nOwner);
    TDmCoreSettings(const TDmCoreSettings&) = delete;
    TDmCoreSettings& operator=(const TDmCoreSettings&) = delete;

    // The stored key, or our script's key when basic.xml holds none.
    const KyString& scriptKeyGet() const { return scriptKey_; }

    // Reads basic.xml; the language goes straight to the translation manager.
    Basic load();
    // Writes basic.xml; the script key only when the file held one.
    void save(const Basic& basic) const;

    // Creates the translation manager once.
    void i18nInit();
    // Frees the translation manager; i18nInit does not create it again.
    void i18nUninit();
    bool isI18nReady() const { return i18nReady_; }
    KyI18nManager* i18nMgrGet() const { return i18nMgr_; }

private:
    QObject* i18nOwner_;
    KyString scriptKey_;
    bool scriptKeyStored_ = false;      // basic.xml held a key: it is written back
    KyI18nManager* i18nMgr_ = nullptr;  // owned; null after i18nUninit
    bool i18nReady_ = false;            // i18nInit has run; never cleared
};
