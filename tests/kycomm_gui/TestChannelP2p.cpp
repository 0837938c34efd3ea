/*
 * Registers the class table for TestChannelP2p with the metaclass while the test program runs. The
 * table holds a "new" factory, the "enumerate" class method, the persistent labelled properties
 * port, speed and echo in that order, and the class attribute "p2p" set to true.
 */
#include "TestChannelP2p.h"

const KyClassInfo& TestChannelP2p::classInfoGetStatic() {
    // A function-local static, so the table is built once, on the first call.
    static const KyClassInfo info("TestChannelP2p", "Test line", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd("new", 0,
                         [](const KyVariantArray&) { return KyVariant(kyMake<TestChannelP2p>()); });
        c.classMethodAdd("enumerate", &TestChannelP2p::enumerate);
        c.propertyAdd("port", &TestChannelP2p::portGet, &TestChannelP2p::portSet)
            .persistentSet()
            .labelSet("Port");
        c.propertyAdd("speed", &TestChannelP2p::speedGet, &TestChannelP2p::speedSet)
            .persistentSet()
            .labelSet("Speed (baud)");
        c.propertyAdd("echo", &TestChannelP2p::echoGet, &TestChannelP2p::echoSet)
            .persistentSet()
            .labelSet("Echo");
        c.attributeAdd("p2p", true);
    });
    return info;
}

// Two ports, "line-a" and "line-b", each given as a name followed by a "test" item.
KyVariant TestChannelP2p::enumerate() {
    return KyVariant::collection(
        {KyVariant::collection({"line-a", "test"}), KyVariant::collection({"line-b", "test"})});
}

namespace {
// Registered while the test program runs, as a package registers its classes.
struct Registration {
    // Runs during static initialisation, so the class is registered before any test starts. The
    // destructor unregisters it at program exit.
    Registration() { TestChannelP2p::classInfoGetStatic().doRegister(); }
    ~Registration() { TestChannelP2p::classInfoGetStatic().unregister(); }
} const registration;
}  // namespace
