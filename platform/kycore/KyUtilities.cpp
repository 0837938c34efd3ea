/*
 * Turns module ids into component names by replacing unsafe characters with underscores.
 */
#include "kycore/KyUtilities.h"

#include "kycore/KyPath.h"

namespace KyUtilities {

KyString safeStringMake(const KyString& text) {
    return KyPath::makeSafe(text, ";.\\-\\s", "_");
}

}  // namespace KyUtilities
