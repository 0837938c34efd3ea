#pragma once
// Binds a view frame's texts to the core's translation manager: makes the
// frame's scope on first use, points its strings-updated handler at the frame
// and brings the frame to the current locale. GUI thread only.
#include "kycore/KyI18nManagerScope.h"

class QObject;

namespace KyFrameI18n {

void bind(QObject* frame, KyI18nManagerScope*& scope, KyI18nManagerScope::Handler handler);

}  // namespace KyFrameI18n
