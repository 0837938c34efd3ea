#pragma once
// The plug-in loader: opens every "*_plg.so" of the modules folder and calls
// its register function, "_<file name>_PlgRegister" (vun01_plg.so exports
// _vun01_plg_PlgRegister), which registers the plug-in's creators with the
// factories. Records each plug-in whose register function ran: key its full
// path, value its handle (unsigned 64-bit). A plug-in that fails is logged and
// skipped; one without the export, or whose register function threw, stays
// open and unrecorded, since code of it may already be in use. GUI thread only.
#include <functional>

#include "kycore/KyStringIndexedMap.h"

class KyCoreGuiModulesManager : public KyStringIndexedMap {
public:
    static constexpr const char* mapName = "Modules";
    static constexpr const char* fileMask = "*_plg.so";

    // Called with each recorded plug-in's path just before it is closed.
    using CloseHook = std::function<void(const KyString& path)>;

    KyCoreGuiModulesManager() = default;
    // Frees the records only: unloading is the owner's call.
    ~KyCoreGuiModulesManager() = default;

    // Loads the plug-ins of `folder` (the modules folder when empty), in name
    // order; a missing folder loads nothing.
    void enumerateAndRegister(const KyString& folder = {});
    // Closes every recorded plug-in, the first loaded first; the factories
    // forget the creators each one registered.
    void unload();
    KyStringArray modulesGet() const { return keysGet(); }

    static void closeHookSet(CloseHook hook);

private:
    void load(const KyString& path);
};
