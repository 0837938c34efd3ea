/*
 * Implements the script engine interface, and because the constructor is private, engines come
 * only from create. Registered functions are keyed by name and argument count, so one name can
 * hold several overloads. Functions, module classes and the progress monitor all sit behind one
 * mutex.
 */
#pragma once
// The script engine (see KyScriptIntf).
#include <map>
#include <mutex>
#include <vector>

#include "kyscript/KyScriptIntf.h"
#include "kyscript/KyScriptModuleHostIntf.h"

class KyScript : public KyScriptIntf {
public:
    static KyIntfPtr<KyScriptIntf> create();
    ~KyScript() override;

    void compiledScriptLoad(const KyString& path, const KyString& key) override;
    KyVariant objectNew(const KyString& className, const KyVariantArray& args = {}) override;
    KyIntfPtr<KyBaseIntf> objectCreate(const KyString& className) override;
    bool hasFunction(const KyString& name, unsigned argCount) const override;
    KyVariant functionCall(const KyString& name, const KyVariantArray& args) override;
    void progressMonitorSet(const KyIntfPtr<KyProgressMonitorIntf>& monitor) override;
    KyIntfPtr<KyProgressMonitorIntf> progressMonitorGet() const override;

private:
    class Registrar;
    using FunctionKey = std::pair<KyString, unsigned>;

    // Private and defaulted, so code outside the class can obtain an engine only through create.
    KyScript() = default;

    mutable std::mutex lock_;                                            // guards the members below
    std::map<FunctionKey, KyScriptModuleHostIntf::Function> functions_;  // guarded by lock_
    std::vector<const KyClassInfo*> classes_;   // registered by started modules; guarded by lock_
    KyIntfPtr<KyProgressMonitorIntf> monitor_;  // guarded by lock_
};
