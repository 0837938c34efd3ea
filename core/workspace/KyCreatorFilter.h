#pragma once
// Picks creators by the address of their code: the plug-in loader names those
// that live in a plug-in it is about to close, and the factories forget them.
#include <functional>

using KyCreatorFilter = std::function<bool(const void* code)>;
