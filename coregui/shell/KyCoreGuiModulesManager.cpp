/*
 * Loads shared-object plug-ins with dlopen, runs each one's register function and records those
 * that registered, with their handles, in the map it derives from. unload always takes the first
 * record: it deletes it, calls the close hook, has all four factories drop the creators whose code
 * lies in that plug-in's image, then closes it. The close hook is one function-local static for
 * the whole process, set through closeHookSet.
 */
#include "coregui/shell/KyCoreGuiModulesManager.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyModulePathsEnumerator.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"

namespace {
KyCoreGuiModulesManager::CloseHook& closeHook() {
    // Made on first use; every manager shares this one hook.
    static KyCoreGuiModulesManager::CloseHook hook;
    return hook;
}

void logSkipped(const KyString& path, const KyString& reason) {
    KyLog::warning("Plug-in %s not loaded: %s", path, reason);
}

// vun01_plg.so exports _vun01_plg_PlgRegister.
QByteArray registerSymbol(const KyString& path) {
    // completeBaseName drops only the last suffix, so a name with several dots keeps all but its
    // last part.
    return "_" + QFileInfo(path.qt()).completeBaseName().toLatin1() + "_PlgRegister";
}

// The factories forget the creators that live in the plug-in's code, which
// goes with the plug-in: a later dialog or view must not call into it.
void creatorsOfUnregister(void* handle, const KyString& path) {
    Dl_info plugin{};
    // The register function's address locates the plug-in's image; dli_fbase is the load base that
    // all of its code shares.
    void* reg = dlsym(handle, registerSymbol(path).constData());
    // Without the export or its address info, no creator is unregistered.
    if (!reg || !dladdr(reg, &plugin)) return;
    const void* base = plugin.dli_fbase;
    const KyCreatorFilter inPlugin = [base](const void* code) {
        Dl_info info{};
        // A creator is picked only when dladdr maps it into the same image; a null one is never
        // picked.
        return code && dladdr(code, &info) && info.dli_fbase == base;
    };
    KyHyperModuleFactory::creatorsUnregister(inPlugin);
    KyNodeDataFactory::creatorsUnregister(inPlugin);
    KyHyperModuleViewFactory::instanceGet()->creatorsUnregister(inPlugin);
    KyNodeDataViewFactory::instanceGet()->creatorsUnregister(inPlugin);
}
}  // namespace

void KyCoreGuiModulesManager::closeHookSet(CloseHook hook) {
    closeHook() = std::move(hook);
}

void KyCoreGuiModulesManager::enumerateAndRegister(const KyString& folder) {
    KyModulePathsEnumerator paths(folder.isEmpty() ? TDmCoreGui::modulesPath() : folder, fileMask);
    paths.enumerate();
    for (const KyString& path : paths.pathsGet()) load(path);
}

void KyCoreGuiModulesManager::load(const KyString& path) {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here and is logged;
    // RTLD_LOCAL keeps its symbols from serving later plug-ins.
    void* handle = dlopen(path.qt().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        logSkipped(path, dlerror());
        return;
    }
    const QByteArray symbol = registerSymbol(path);
    // Clears any pending dynamic-linker error before the lookup.
    dlerror();
    auto reg = reinterpret_cast<void (*)()>(dlsym(handle, symbol.constData()));
    if (!reg) {
        logSkipped(path, KyString::format("it exports no %s", QString::fromLatin1(symbol)));
        return;
    }
    try {
        reg();
    } catch (...) {
        logSkipped(path, KyString::format("its register function failed: %s",
                                          KyException::currentMessageGet()));
        return;
    }
    // The handle is kept as an unsigned 64-bit number in the variant; unload casts it back to a
    // pointer.
    itemAdd(path, KyVariant(uint64_t(reinterpret_cast<uintptr_t>(handle))));
}

void KyCoreGuiModulesManager::unload() {
    while (!isEmpty()) {
        // itemDelete removes the first record each pass, so the loop ends once the map is empty.
        const KyString path = keyAt(0);
        void* handle = reinterpret_cast<void*>(uintptr_t(valueAt(0).asUInt64()));
        // Path and handle are copied out first, so the record can go before the hook runs.
        itemDelete(path);
        if (closeHook()) closeHook()(path);
        // Done before dlclose, while dladdr can still map the creators' addresses into the
        // plug-in.
        creatorsOfUnregister(handle, path);
        // A failed close is only logged; its record is already gone and the loop goes on.
        if (dlclose(handle) != 0) KyLog::warning("Plug-in %s not closed: %s", path, dlerror());
    }
}
