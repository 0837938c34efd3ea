#pragma once
// The framework's utility functions (the namespace is shared with the data access
// layer's and the GUI's utilities).
#include "kycore/KyString.h"

namespace KyUtilities {

// The text with every ';', '.', '-' and white-space character (and every
// character a file name cannot hold) replaced by '_': module ids made fit for
// component names.
KyString safeStringMake(const KyString& text);

}  // namespace KyUtilities
