#pragma once
// The package function of libkycore that makes its reflected classes known to
// the class registry. Called by the program's entry, once or more: a second
// call changes nothing. GUI thread.
namespace kycore {

void reflectionInit();

}  // namespace kycore
