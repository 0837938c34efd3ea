/*
 * Keeps the scope registered with at most one manager. managerSet moves the registration, the
 * destructor removes it unless the manager went first, and stringsUpdate runs the tree translation
 * before the handler.
 */
#include "kycore/KyI18nManagerScope.h"

#include "kycore/KyI18nManager.h"

KyI18nManagerScope::KyI18nManagerScope(QObject* owner, KyI18nManager* mgr) : QObject(owner) {
    if (mgr) managerSet(mgr, false);
}

KyI18nManagerScope::~KyI18nManagerScope() {
    if (mgr_) mgr_->scopeRemove(this);
}

void KyI18nManagerScope::managerSet(KyI18nManager* mgr, bool translateNow) {
    if (mgr_ != mgr) {
        if (mgr_) mgr_->scopeRemove(this);
        mgr_ = mgr;
        if (mgr_) mgr_->scopeAdd(this);
    }
    if (mgr_ && translateNow) stringsUpdate();
}

void KyI18nManagerScope::stringsUpdate() {
    // Tree translation needs both a bound manager and an owner; the handler runs regardless.
    if (mgr_ && parent()) {
        if (auto* t = KyI18nManager::treeTranslatorGet()) t->treeTranslate(*mgr_, parent());
    }
    if (handler_) handler_(this);
}
