/*
 * Creates the frame's scope once, parented to the frame, installs the handler, and attaches the
 * scope to the core's manager, or to none when there is no core.
 */
#include "coregui/common/KyFrameI18n.h"

#include "core/app/TDmCore.h"

namespace KyFrameI18n {

void bind(QObject* frame, KyI18nManagerScope*& scope, KyI18nManagerScope::Handler handler) {
    if (!scope) scope = new KyI18nManagerScope(frame);
    scope->stringsUpdateHandlerSet(std::move(handler));
    scope->managerSet(DmCore ? DmCore->i18nMgrGet() : nullptr, true);
}

}  // namespace KyFrameI18n
