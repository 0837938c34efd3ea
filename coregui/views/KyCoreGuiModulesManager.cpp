/*
 * Loads plug-in shared objects from a folder with dlopen, runs each one's register function and
 * records its handle under its path; unload closes them, first item first. Before a plug-in is
 * closed, the close hook (when set) gets its path, and each factory drops the creators whose code
 * lies in that object, found through dladdr. A plug-in that fails to open, exports no register
 * symbol, or throws from it is logged and not recorded.
 */
#include "coregui/views/KyCoreGuiModulesManager.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/views/KyHyperModuleViewFactory.h"
#include "coregui/views/KyModulePathsEnumerator.h"
#include "coregui/views/KyNodeDataViewFactory.h"
#include "coregui/views/TDmCoreGui.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"

namespace {
// One hook shared by every manager, held in a function-local static.
KyCoreGuiModulesManager::CloseHook& closeHook() {
    static KyCoreGuiModulesManager::CloseHook hook;
    return hook;
}

// Whether the code at fn belongs to the loaded object of handle.
bool isCodeOf(void* handle, void* fn) {
    Dl_info info{};
    if (!fn || !dladdr(fn, &info) || !info.dli_fname) return false;
    // RTLD_NOLOAD only finds an object already loaded and never loads one, so a file not in memory
    // gives false.
    void* owner = dlopen(info.dli_fname, RTLD_NOLOAD | RTLD_LAZY);
    if (!owner) return false;
    dlclose(owner);  // NOLOAD counted one more reference
    return owner == handle;
}

// Every table forgets the creators of the plug-in behind handle: they would
// point into unmapped code once it closes.
void typesForget(void* handle) {
    const auto gone = [handle](auto creator) {
        return isCodeOf(handle, reinterpret_cast<void*>(creator));
    };
    KyHyperModuleFactory::typesForget(gone);
    KyNodeDataFactory::typesForget(gone);
    KyNodeDataViewFactory::instanceGet()->typesForget(gone);
    KyHyperModuleViewFactory::instanceGet()->typesForget(gone);
}

void logSkipped(const KyString& path, const KyString& reason) {
    KyLog::warning(KyString::format("Plug-in %s not loaded: %s", path, reason));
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
    void* handle = dlopen(path.qt().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        logSkipped(path, dlerror());
        return;
    }
    // For plugins/libfoo.so the symbol is _libfoo_PlgRegister; completeBaseName drops only the
    // last suffix, so libfoo.so.1 gives _libfoo.so_PlgRegister.
    const QByteArray symbol =
        "_" + QFileInfo(path.qt()).completeBaseName().toLatin1() + "_PlgRegister";
    // Clears any pending error before dlsym.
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
    // The handle is stored as a 64-bit unsigned variant; unload turns it back into a pointer the
    // same way.
    itemAdd(path, KyVariant(uint64_t(reinterpret_cast<uintptr_t>(handle))));
}

void KyCoreGuiModulesManager::unload() {
    // Each pass deletes the first item before the hook and dlclose run, so the list shrinks on
    // every pass.
    while (!isEmpty()) {
        const KyString path = keyAt(0);
        void* handle = reinterpret_cast<void*>(uintptr_t(valueAt(0).asUInt64()));
        itemDelete(path);
        // The hook runs while the plug-in is still mapped, and the factory tables are cleaned
        // after it, both before dlclose.
        if (closeHook()) closeHook()(path);
        typesForget(handle);
        if (dlclose(handle) != 0)
            KyLog::warning(KyString::format("Plug-in %s not closed: %s", path, dlerror()));
    }
}
