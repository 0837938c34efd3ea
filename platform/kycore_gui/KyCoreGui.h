#pragma once
// The GUI framework's start-up: installs the widget tree translator, the
// window-modal database error prompt and the busy cursor of the data layer.
// The main program calls init once, before any database opens. GUI thread only.
#include <functional>

class KyI18nManager;

class KyCoreGui {
public:
    // Gives the translation manager the framework's dialogs bind to (null
    // while there is none).
    using ManagerGetter = std::function<KyI18nManager*()>;

    static void init(ManagerGetter manager);
    // Removes what init installed.
    static void uninit();
    static KyI18nManager* i18nMgrGet();
};
