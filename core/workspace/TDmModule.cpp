#include "core/workspace/TDmModule.h"

#include "core/app/TDmCore.h"
#include "kycore/KyI18nManagerScope.h"

TDmModule::TDmModule(TComponent* owner)
    : TDataModule(owner), i18nScope_(new KyI18nManagerScope(this)) {}

TDmModule::~TDmModule() {
    delete i18nScope_;
}

void TDmModule::i18nInit() {
    i18nScope_->stringsUpdateHandlerSet([this](QObject* sender) { onI18nStringsUpdate(sender); });
    i18nScope_->managerSet(DmCore ? DmCore->i18nMgrGet() : nullptr, true);
}
