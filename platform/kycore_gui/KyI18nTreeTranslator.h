#pragma once
// Re-translates the texts of a widget tree by the translation manager's
// criteria, which name the platform's control classes: tab texts, button,
// check-box and label texts, group-box titles, edit placeholders, and action
// texts, hints and categories. The first time it meets a text it keeps it on
// the object as the source; later it translates a text only while it still
// shows the translation it set, so a text that code has put there stays.
// GUI thread only.
#include "kycore/KyI18nManager.h"

class KyI18nTreeTranslator : public KyI18nTreeTranslatorIntf {
public:
    void treeTranslate(KyI18nManager& mgr, QObject* root) override;
    void sourcesRecord(KyI18nManager& mgr, QObject* root, bool withChildren, bool replace) override;

    // Objects marked so are left alone (a menu item that mirrors its action).
    static void skipSet(QObject* o, bool skip);
    // Sets the object's text property (one the criteria name: "text",
    // "placeholderText", "title", "hint", ...) to source translated in the
    // program's domain, and keeps source for later locale changes. For texts
    // a control gets after its tree was translated.
    static void textSet(QObject* o, const char* property, const QString& source);

private:
    static void propertyTranslate(KyI18nManager& mgr, QObject* o, const char* property);
    static void tabsTranslate(KyI18nManager& mgr, QObject* o);
    static void propertyRecord(QObject* o, const char* property, bool replace);
    static void tabsRecord(QObject* o, bool replace);
};
