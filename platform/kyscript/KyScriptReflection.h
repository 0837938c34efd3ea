#pragma once
// The package function of libkyscript. The engine has no reflected classes of
// its own (the scripts it loads register theirs); the entry calls it with the
// other packages' functions. Any number of calls.
namespace kyscript {

void reflectionInit();

}  // namespace kyscript
