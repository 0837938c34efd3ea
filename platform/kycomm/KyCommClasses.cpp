// Registers the reflected classes of kycomm while the library is loaded, so
// that streams and the script create channels and masters by class name.
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyCommReflection.h"
#include "kycomm/KyRpcMaster.h"

namespace {

struct KyCommClasses {
    KyCommClasses() {
        KyChannelIoUart::classInfoGetStatic().doRegister();
        KyChannelIoPalink::classInfoGetStatic().doRegister();
        KyRpcMaster::classInfoGetStatic().doRegister();
    }
    ~KyCommClasses() {
        KyRpcMaster::classInfoGetStatic().unregister();
        KyChannelIoPalink::classInfoGetStatic().unregister();
        KyChannelIoUart::classInfoGetStatic().unregister();
    }
};

const KyCommClasses registration;

}  // namespace

namespace kycomm {

// The classes were registered when the library loaded.
void reflectionInit() {}

}  // namespace kycomm
