#pragma once
// The data browser page's settings file in the settings folder. The page's parts
// keep their values in it side by side (the view layout, each data type's series
// settings and filter texts), so a write updates the file and leaves the other
// values as they are. GUI thread only.
#include <functional>

#include "kycore/KyString.h"

class KyStreamIntf;

namespace KyBrowserSettings {

constexpr const char* fileName = "persistentView.xml";

KyString pathGet();
// Writes into the file; false when it failed, which is logged as failure says it (an
// English format, translated when shown, with "%s" for the reason).
bool update(const std::function<void(KyStreamIntf&)>& write, const char* failure);

}  // namespace KyBrowserSettings
