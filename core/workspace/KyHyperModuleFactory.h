#pragma once
// The process-wide table of hyper-module creators by type name: plug-ins
// register the creators of their hyper modules, and the core (loading the
// workspace) and the GUI (creating a new module) ask for a prepared module
// of a type. Types are told apart by the hash of their name; the first
// registration of a type wins. GUI thread only.
#include <map>
#include <vector>

#include "core/workspace/KyCreatorFilter.h"
#include "kycore/KyString.h"

class TDmHyperModule;

using KyHyperModuleCreator = TDmHyperModule* (*)(const KyString& name);

class KyHyperModuleFactory {
public:
    KyHyperModuleFactory() = default;

    static KyHyperModuleFactory* instanceGet();
    // Ignored without notice when a type of the same hash is registered.
    static void moduleRegister(const KyString& type, KyHyperModuleCreator creator);
    // Forgets every type whose creator `gone` picks (its plug-in closes).
    static void creatorsUnregister(const KyCreatorFilter& gone);
    // The registered type names in the order of their first registration.
    static const std::vector<KyString>& knownTypesGet();
    // The same names, translated.
    static std::vector<KyString> knownTypesI18nGet();
    static bool isEmpty();
    // A module of that type with its local tags and translations prepared,
    // owned by the caller; null for an unknown type or when the creator gives
    // none. A failing preparation destroys the module and the exception goes on.
    static TDmHyperModule* create(const KyString& type, const KyString& name);

private:
    std::vector<KyString> types_;
    std::map<uint64_t, KyHyperModuleCreator> creators_;  // by the type name's hash
};
