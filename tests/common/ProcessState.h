#pragma once
// Process-wide state that every test gives back as it found it: a keeper takes
// a snapshot before each test suite and each test and returns what puts it
// back; the test main runs those after the test (or suite). Headers of the
// libraries' test helpers add the keepers of their registries at start-up.
// Main thread only.
#include <functional>

namespace testutil {

using StateRestore = std::function<void()>;
using StateKeeper = std::function<StateRestore()>;

// Adds a keeper; returns true (for an inline variable's initialiser).
bool processStateKeep(StateKeeper keeper);

}  // namespace testutil
