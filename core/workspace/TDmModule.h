#pragma once
// Base of every module of the workspace: the node-data modules (one per
// device node) and the hyper modules. It carries the module's translation
// scope, bound to the core's translation manager by i18nInit, and the
// discarded mark: a discarded module goes without announcing its removal.
//
// GUI thread only.
#include "kycore/TDataModule.h"

class KyI18nManagerScope;
class TFDMemTable;

class TDmModule : public TDataModule {
    Q_OBJECT
public:
    // owner may be null (hyper modules get their owner when they are registered).
    explicit TDmModule(TComponent* owner);
    ~TDmModule() override;

    // Binds the translation scope to the core's manager; on every locale
    // change onI18nStringsUpdate (the most derived override) runs.
    virtual void i18nInit();
    // Subclasses re-read the texts they build in code here.
    virtual void onI18nStringsUpdate(QObject* sender) {}

    // Destroys the module without its removal response; null does nothing.
    static void discard(TDmModule* module);
    bool isDiscarded() const { return discarded_; }
    KyI18nManagerScope* i18nScopeGet() const { return i18nScope_; }

protected:
    // A new local tag table owned by this module, named "tblTags_": tag_id,
    // locked, the tag's name and full name looked up in the core's tags,
    // tag_value; primary index "tag_id_PK".
    TFDMemTable* tagsTableCreate();

private:
    KyI18nManagerScope* i18nScope_;  // owned; freed first in the destructor
    bool discarded_ = false;
};
