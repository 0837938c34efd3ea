/*
 * Tests the script engine with compiled fixture modules found under testdata/kyscript beside the
 * test binary. Loading a module registers its TstScripted_ classes in the global metaclass
 * registry, and the engine can then make objects, call the module's functions and act as a
 * stream's object factory. A class stays registered while any engine that loaded its module lives.
 * A failed load registers nothing and throws a message that names both the path and the cause.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyProgressMonitor.h"
#include "kycore/KyStreamXml.h"
#include "kyscript/KyScript.h"

namespace {

// The key the fixtures accept; FailedLoadsRegisterNothing shows that another key, or an empty one,
// is refused.
const KyString kKey = "{FIXTURE-KEY}";

KyString fixturePath(const char* name) {
    return QCoreApplication::applicationDirPath() + "/testdata/kyscript/" + name + ".ckyse";
}

// A fixture's classes are named TstScripted_ followed by its file stem, so "good" registers
// TstScripted_good.
bool isRegistered(const char* fixture) {
    return KyMetaclass::get().hasClass(KyString("TstScripted_") + fixture);
}

}  // namespace

TEST(KyScript, LoadsCreatesAndCalls) {
    auto engine = KyScript::create();
    engine->compiledScriptLoad(fixturePath("good"), kKey);
    EXPECT_TRUE(isRegistered("good"));

    // objectNew passes its list to the class's constructor: one string sets label, while two ints
    // throw. objectCreate gives false for an unknown class instead of throwing.
    KyVariant obj = engine->objectNew("TstScripted_good", {"probe"});
    EXPECT_EQ(obj.propertyGet("label").asString(), "probe");
    EXPECT_TRUE(engine->objectCreate("TstScripted_good"));
    EXPECT_FALSE(engine->objectCreate("NoSuchClass"));
    EXPECT_THROW(engine->objectNew("TstScripted_good", {1, 2}), KyException);

    // A function is found by its name and its argument count together, so "twice" with two
    // arguments does not match.
    EXPECT_TRUE(engine->hasFunction("twice", 1));
    EXPECT_FALSE(engine->hasFunction("twice", 2));
    EXPECT_EQ(engine->call("twice", 21).asInt64(), 42);
    try {
        engine->call("thrice", 1);
        FAIL() << "an unknown function must throw";
    } catch (const KyException& e) {
        EXPECT_TRUE(e.messageGet().contains("thrice"));
    }

    // Freeing the engine drops its registration, yet obj still answers below.
    engine.reset();
    EXPECT_FALSE(isRegistered("good"));
    // Objects of the module outlive its engine: the code stays loaded.
    EXPECT_EQ(obj.propertyGet("label").asString(), "probe");
}

TEST(KyScript, FailedLoadsRegisterNothing) {
    QTemporaryDir dir;
    const KyString garbage = dir.filePath("garbage.ckyse");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a shared library");
    }
    // For each way a load can fail, the message must hold its cause and the path, and afterwards
    // no class, function or object of the fixture is reachable.
    struct Case {
        KyString path;
        KyString key;
        const char* messagePart;
        const char* fixture;
    } cases[] = {
        {dir.filePath("missing.ckyse"), kKey, "does not exist", "good"},
        {dir.path(), kKey, "cannot be read", "good"},
        {garbage, kKey, "cannot be loaded", "good"},
        {fixturePath("noentry"), kKey, "is not a compiled script", "noentry"},
        {fixturePath("good"), "{WRONG-KEY}", "does not accept the key", "good"},
        {fixturePath("good"), "", "does not accept the key", "good"},
        {fixturePath("throwing"), kKey, "the fixture fails to start", "throwing"},
    };
    for (const auto& c : cases) {
        auto engine = KyScript::create();
        try {
            engine->compiledScriptLoad(c.path, c.key);
            ADD_FAILURE() << "no exception for " << c.path.toStdString();
        } catch (const KyException& e) {
            EXPECT_TRUE(e.messageGet().contains(c.messagePart)) << e.what();
            EXPECT_TRUE(e.messageGet().contains(c.path)) << e.what();
        }
        EXPECT_FALSE(isRegistered(c.fixture)) << c.path.toStdString();
        EXPECT_FALSE(engine->hasFunction("twice", 1));
        EXPECT_THROW(engine->objectNew(KyString("TstScripted_") + c.fixture), KyException);
    }
}

TEST(KyScript, EachEngineKeepsItsOwnRegistration) {
    auto a = KyScript::create();
    auto b = KyScript::create();
    a->compiledScriptLoad(fixturePath("good"), kKey);
    b->compiledScriptLoad(fixturePath("good"), kKey);
    // The registration is counted per engine: freeing a leaves the class registered while b still
    // holds the module.
    a.reset();
    EXPECT_TRUE(isRegistered("good"));
    EXPECT_EQ(b->call("twice", 2).asInt64(), 4);
    b.reset();
    EXPECT_FALSE(isRegistered("good"));
}

TEST(KyScript, IsTheStreamsObjectFactory) {
    auto engine = KyScript::create();
    engine->compiledScriptLoad(fixturePath("good"), kKey);
    QTemporaryDir dir;
    const KyString path = dir.filePath("s.xml");
    {
        auto out = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        auto obj = engine->objectNew("TstScripted_good", {"stored"}).asIntf<KyStreamableIntf>();
        out->objectWrite("obj", *obj);
        out->commit();
    }
    auto in = KyStreamXml::create(path, KyStreamIntf::ModeRead);
    // Reading the object back needs the engine as factory, since only it can build
    // TstScripted_good.
    in->objectFactorySet(engine.get());
    EXPECT_EQ(KyVariant(in->objectRead("obj")).propertyGet("label").asString(), "stored");
}

TEST(KyScript, CarriesTheProgressMonitor) {
    auto engine = KyScript::create();
    EXPECT_FALSE(engine->progressMonitorGet());
    auto monitor = KyProgressMonitor::create("trovik");
    engine->progressMonitorSet(monitor);
    EXPECT_EQ(engine->progressMonitorGet().get(), monitor.get());
}
