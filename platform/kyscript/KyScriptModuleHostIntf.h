#pragma once
// The contract between the engine and a compiled script module.
//
// A module is a shared library exporting
//
//   extern "C" bool kyScriptModuleStart(const KyString& key, KyScriptModuleHostIntf& host);
//
// The engine calls it once per load. The module compares the key with its own
// and returns false, registering nothing, when they differ. Otherwise it
// registers its reflected classes and its functions through the host and
// returns true. A module registers nothing in static initialisers: loading
// the file alone makes nothing of it known. The engine keeps the module
// loaded for the rest of the process (its objects may outlive the engine) and
// unregisters the classes when the engine goes.
#include <functional>

#include "kycore/KyClassInfo.h"

class KyScriptModuleHostIntf {
public:
    using Function = std::function<KyVariant(const KyVariantArray& args)>;

    // The class joins the process-wide class registry.
    virtual void classRegister(const KyClassInfo& info) = 0;
    // The function joins the engine's functions; a name may repeat with
    // another argument count.
    virtual void functionRegister(const KyString& name, unsigned argCount, Function fn) = 0;

protected:
    ~KyScriptModuleHostIntf() = default;
};

using KyScriptModuleStartFn = bool (*)(const KyString& key, KyScriptModuleHostIntf& host);
inline constexpr const char kyScriptModuleStartName[] = "kyScriptModuleStart";
