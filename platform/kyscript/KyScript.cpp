/*
 * Loads compiled script modules as shared libraries and keeps the functions and classes they
 * register; object creation goes to the global metaclass. compiledScriptLoad checks the file,
 * opens it, finds the start entry and runs it against a Registrar. The Registrar registers classes
 * at once but holds functions until commitTo moves both into the engine under lock_. If the start
 * throws or refuses the key, the Registrar's destructor unregisters its classes in reverse order,
 * and the engine does the same for committed classes when destroyed.
 */
#include "kyscript/KyScript.h"

#include <dlfcn.h>

#include <QFileInfo>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyMetaclass.h"

// Collects what a module registers while it starts, so that a refused key or
// a failing start leaves nothing behind.
class KyScript::Registrar : public KyScriptModuleHostIntf {
public:
    ~Registrar() { rollback(); }

    void classRegister(const KyClassInfo& info) override {
        // Classes take effect at once, while functions wait for commitTo.
        info.doRegister();
        classes_.push_back(&info);
    }
    void functionRegister(const KyString& name, unsigned argCount, Function fn) override {
        functions_.emplace_back(FunctionKey{name, argCount}, std::move(fn));
    }

    // Hands the registrations to the engine; nothing is rolled back afterwards.
    void commitTo(KyScript& engine) {
        std::lock_guard<std::mutex> l(engine.lock_);
        for (auto& [key, fn] : functions_) engine.functions_[key] = std::move(fn);
        engine.classes_.insert(engine.classes_.end(), classes_.begin(), classes_.end());
        functions_.clear();
        // Emptying classes_ is what stops the destructor from rolling them back.
        classes_.clear();
    }

private:
    void rollback() {
        for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) (*it)->unregister();
        classes_.clear();
    }

    std::vector<const KyClassInfo*> classes_;
    std::vector<std::pair<FunctionKey, Function>> functions_;
};

KyIntfPtr<KyScriptIntf> KyScript::create() {
    return KyIntfPtr<KyScriptIntf>(new KyScript);
}

KyScript::~KyScript() {
    for (auto it = classes_.rbegin(); it != classes_.rend(); ++it) (*it)->unregister();
}

void KyScript::compiledScriptLoad(const KyString& path, const KyString& key) {
    const QFileInfo fi(path);
    if (!fi.exists()) throw KyException("The compiled script %s does not exist", path);
    if (!fi.isFile() || !fi.isReadable())
        throw KyException("The compiled script %s cannot be read", path);

    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL keeps
    // the module's symbols out of later lookups by other libraries.
    void* handle = dlopen(fi.absoluteFilePath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw KyException("The compiled script %s cannot be loaded: %s", path, dlerror());
    auto start = reinterpret_cast<KyScriptModuleStartFn>(dlsym(handle, kyScriptModuleStartName));
    if (!start) {
        dlclose(handle);
        throw KyException("The file %s is not a compiled script", path);
    }

    // On any throw below, reg's destructor unregisters the classes the module registered.
    Registrar reg;
    bool accepted = false;
    try {
        // Exceptions not derived from std::exception pass through unwrapped, though reg still
        // rolls back.
        accepted = start(key, reg);
    } catch (const std::exception& e) {
        // The module may have made objects that still need its code: keep it loaded.
        throw KyException("The compiled script %s failed to start: %s", path, e.what());
    }
    if (!accepted) {
        dlclose(handle);  // it made nothing, so nothing needs its code
        throw KyException("The compiled script %s does not accept the key", path);
    }
    // Its objects may outlive this engine, so the module stays loaded.
    reg.commitTo(*this);
    KyLog::info("Compiled script %s loaded", path);
}

KyVariant KyScript::objectNew(const KyString& className, const KyVariantArray& args) {
    return KyMetaclass::get().objectNew(className, args);
}

KyIntfPtr<KyBaseIntf> KyScript::objectCreate(const KyString& className) {
    return KyMetaclass::get().objectCreate(className);
}

bool KyScript::hasFunction(const KyString& name, unsigned argCount) const {
    std::lock_guard<std::mutex> l(lock_);
    return functions_.count({name, argCount}) > 0;
}

KyVariant KyScript::functionCall(const KyString& name, const KyVariantArray& args) {
    KyScriptModuleHostIntf::Function fn;
    {
        std::lock_guard<std::mutex> l(lock_);
        auto it = functions_.find({name, unsigned(args.size())});
        // The function is copied out and called after the lock is released, so it can call back
        // into the engine without deadlocking on lock_.
        if (it != functions_.end()) fn = it->second;
    }
    if (!fn)
        throw KyException("The script has no function '%s' taking %d arguments", name,
                          (unsigned long long)args.size());
    return fn(args);
}

void KyScript::progressMonitorSet(const KyIntfPtr<KyProgressMonitorIntf>& monitor) {
    KyIntfPtr<KyProgressMonitorIntf> old;
    std::lock_guard<std::mutex> l(lock_);
    old = monitor_;  // released after the lock
    monitor_ = monitor;
}

KyIntfPtr<KyProgressMonitorIntf> KyScript::progressMonitorGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return monitor_;
}
