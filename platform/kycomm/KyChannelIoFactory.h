#pragma once
// Creates channels by class name ("KyChannelIoUart", "KyChannelIoPalink").
#include "kycomm/KyChannelIoIntf.h"

class KyChannelIoFactory {
public:
    // A new, closed channel; empty for an unknown class.
    static KyIntfPtr<KyChannelIoIntf> channelCreate(const KyString& className);
};
