/*
 * Defines the package function with an empty body.
 */
#include "kyscript/KyScriptReflection.h"

namespace kyscript {

void reflectionInit() {}

}  // namespace kyscript
