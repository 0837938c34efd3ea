/*
 * Makes a channel by class name, comparing it with each implementation's static class name; an
 * unknown name gives an empty pointer.
 */
#include "kycomm/KyChannelIoFactory.h"

#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"

KyIntfPtr<KyChannelIoIntf> KyChannelIoFactory::channelCreate(const KyString& className) {
    if (className == KyChannelIoUart::classNameGetStatic())
        return KyIntfPtr<KyChannelIoIntf>(new KyChannelIoUart);
    if (className == KyChannelIoPalink::classNameGetStatic())
        return KyIntfPtr<KyChannelIoIntf>(new KyChannelIoPalink);
    return {};
}
