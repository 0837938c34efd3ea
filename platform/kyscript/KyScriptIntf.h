#pragma once
// The script engine: loads a compiled script module (a shared library) after
// the module has accepted its key, creates the module's objects by class
// name, calls its functions by name, re-creates its objects from streams (as
// the stream's object factory) and carries the progress monitor that the
// script reports to. Every member is safe from any thread; no lock is held
// while a script function or constructor runs.
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore/KyStreamIntf.h"
#include "kycore/KyVariant.h"

class KyScriptIntf : public virtual KyBaseIntf, public KyObjectFactoryIntf {
public:
    // Loads the module at path and starts it with key. A missing or unreadable
    // file, a file that is not a script module, a refused key or a failing
    // start throws KyException; nothing of that module is registered then.
    virtual void compiledScriptLoad(const KyString& path, const KyString& key) = 0;

    // A new object of a registered class, through its class method "new" with
    // these arguments; throws KyException for an unknown class or argument count.
    virtual KyVariant objectNew(const KyString& className, const KyVariantArray& args = {}) = 0;

    // Functions of the loaded modules, by name and argument count.
    virtual bool hasFunction(const KyString& name, unsigned argCount) const = 0;
    // Throws KyException naming the function when none takes that many arguments.
    virtual KyVariant functionCall(const KyString& name, const KyVariantArray& args) = 0;
    template <class... A>
    KyVariant call(const KyString& name, const A&... args) {
        return functionCall(name, KyVariantArray{KyVariant(args)...});
    }

    virtual void progressMonitorSet(const KyIntfPtr<KyProgressMonitorIntf>& monitor) = 0;
    virtual KyIntfPtr<KyProgressMonitorIntf> progressMonitorGet() const = 0;
};
