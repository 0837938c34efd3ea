#pragma once
// The package function of libkycomm. Its classes (channels, the RPC master)
// register themselves while the library is loaded; calling this makes sure
// the program links and loads it. Any number of calls.
namespace kycomm {

void reflectionInit();

}  // namespace kycomm
