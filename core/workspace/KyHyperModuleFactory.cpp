/*
 * Keeps the process-wide registry of hyper-module creators. Each entry holds a name list for
 * display order and a map keyed by the name's hash that holds the creator. Registration and
 * removal keep the two in step, and create() runs a creator and then prepares the new module.
 */
#include "core/workspace/KyHyperModuleFactory.h"

#include "core/workspace/TDmHyperModule.h"
#include "kycore/KyStringI18n.h"

KyHyperModuleFactory* KyHyperModuleFactory::instanceGet() {
    static KyHyperModuleFactory factory;
    return &factory;
}

void KyHyperModuleFactory::moduleRegister(const KyString& type, KyHyperModuleCreator creator) {
    KyHyperModuleFactory* f = instanceGet();
    // emplace never overwrites, so the name is appended only for a hash not yet present. A second
    // name with the same hash is dropped.
    if (!f->creators_.emplace(type.hashGet(), creator).second) return;
    f->types_.push_back(type);
}

void KyHyperModuleFactory::creatorsUnregister(const KyCreatorFilter& gone) {
    KyHyperModuleFactory* f = instanceGet();
    std::erase_if(f->types_, [&](const KyString& type) {
        const auto it = f->creators_.find(type.hashGet());
        // The creator's function pointer is handed to the filter as a code address, so a plug-in
        // can test whether the address lies in its own image.
        if (it == f->creators_.end() || !gone(reinterpret_cast<const void*>(it->second)))
            return false;
        f->creators_.erase(it);
        return true;
    });
}

const std::vector<KyString>& KyHyperModuleFactory::knownTypesGet() {
    return instanceGet()->types_;
}

std::vector<KyString> KyHyperModuleFactory::knownTypesI18nGet() {
    std::vector<KyString> types = knownTypesGet();
    for (KyString& type : types) type = KyStringI18n::translate(type);
    return types;
}

bool KyHyperModuleFactory::isEmpty() {
    return instanceGet()->creators_.empty();
}

TDmHyperModule* KyHyperModuleFactory::create(const KyString& type, const KyString& name) {
    const auto& creators = instanceGet()->creators_;
    const auto it = creators.find(type.hashGet());
    if (it == creators.end()) return nullptr;
    TDmHyperModule* module = it->second(name);
    // A creator that returns null yields null without any preparation.
    if (!module) return nullptr;
    try {
        module->localTagsPrepare();
        module->i18nInit();
    } catch (...) {
        // Never announced, so it goes without its destroyed response.
        TDmHyperModule::discard(module);
        throw;
    }
    return module;
}
