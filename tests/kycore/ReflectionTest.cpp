/*
 * Tests the reflection layer. Each class describes itself in a static KyClassInfo, built once on
 * first use and chained to its parent's info. The info lists class methods, properties with
 * metadata, and methods keyed by name and argument count. Objects expose these members by name
 * through KyVariant and KyReflectedClassIntf. KyMetaclass creates registered classes by name, and
 * the XML stream relies on it to read objects back. Registered adds the three test classes for one
 * test and removes them afterwards, so other tests see them as unknown. The ordered, thread-shared
 * associative container is tested as well.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

#include "kycore/KyAssocContainer.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/TestUtil.h"

namespace {

using testutil::messageOf;

// A small class pair: a base with a persistent name and a derived class with
// an object-typed property, declared the way every reflected class is.
class TstBase : public KyReflectedObject {
public:
    static const KyClassInfo& classInfoGetStatic() {
        // A null parent makes this a root of the test hierarchy; the lambda fills the info the
        // first time it is used.
        static const KyClassInfo info("TstBase", "A test base", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<TstBase>()); });
            c.propertyAdd("name", &TstBase::get_name, &TstBase::set_name)
                .persistentSet()
                .defaultSet("unnamed")
                .labelSet("Name")
                .descriptionSet("What the object is called")
                .attributeAdd("maxLength", 32u);
            // No setter, so the property can be read but not written, and with no declared default
            // its default is empty.
            c.propertyAdd("serial", &TstBase::get_serial);
            c.methodAdd("greet", &TstBase::greet);
            // A second "greet" with zero arguments, told apart from the member-pointer one by its
            // count. It calls the one-argument form with "world".
            c.methodAdd("greet", 0, [](KyReflectedClassIntf& o, const KyVariantArray&) {
                return KyVariant(dynamic_cast<TstBase&>(o).greet("world"));
            });
            // Six arguments, called below with 1 to 6 to give 21.
            c.methodAdd("sum", &TstBase::sum);
        });
        return info;
    }
    // Virtual, so lookups through a base pointer see the most derived class's info.
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyString get_name() const { return name_; }
    void set_name(const KyString& n) { name_ = n; }
    uint32_t get_serial() const { return 7; }
    KyString greet(const KyString& who) const { return "hello " + who + " from " + name_; }
    int64_t sum(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
        return a + b + c + d + e + f;
    }

private:
    KyString name_;
};

class TstDerived : public TstBase {
public:
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info(
            "TstDerived", "", &TstBase::classInfoGetStatic(), [](KyClassInfo& c) {
                c.classMethodAdd("new", 0, [](const KyVariantArray&) {
                    return KyVariant(kyMake<TstDerived>());
                });
                // Two-argument creation: a[0] becomes the name and a[1] the level, set directly on
                // the field.
                c.classMethodAdd("new", 2, [](const KyVariantArray& a) {
                    auto d = kyMake<TstDerived>();
                    d->set_name(a[0].asString());
                    d->level_ = a[1].asUInt32();
                    return KyVariant(d);
                });
                // The declared default 5 differs from the field's initial 1. A stream read with
                // the value missing applies 5, while a new object starts at 1.
                c.propertyAdd("level", &TstDerived::get_level, &TstDerived::set_level)
                    .persistentSet()
                    .defaultSet(5u);
                // Object-typed and persistent, so a stream writes the nested object and reads a
                // new one back.
                c.propertyAdd("child", &TstDerived::get_child, &TstDerived::set_child)
                    .persistentSet();
                c.propertyAdd("nodes", &TstDerived::get_nodes, &TstDerived::set_nodes)
                    .persistentSet();
            });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    uint32_t get_level() const { return level_; }
    void set_level(uint32_t l) { level_ = l; }
    KyIntfPtr<KyBaseIntf> get_child() const { return child_; }
    void set_child(const KyIntfPtr<KyBaseIntf>& c) { child_ = c; }
    KyIntfPtr<KyBaseIntf> get_nodes() const { return nodes_; }
    void set_nodes(const KyIntfPtr<KyBaseIntf>& n) { nodes_ = n; }

private:
    // Starts at 1, not the declared default of 5.
    uint32_t level_ = 1;
    KyIntfPtr<KyBaseIntf> child_;
    KyIntfPtr<KyBaseIntf> nodes_;
};

class TstColour : public KyEnumeration {
public:
    // A single instance for the process; the private constructor keeps any other from being made.
    static TstColour& instanceGet() {
        static TstColour inst;
        return inst;
    }
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info(
            "TstColour", "", &KyEnumeration::classInfoGetStatic(), [](KyClassInfo& c) {
                // Wraps the singleton in an interface pointer; the Enumeration test checks that
                // dropping a copy does not free it.
                c.classMethodAdd("instance", 0, [](const KyVariantArray&) {
                     return KyVariant(KyIntfPtr<KyBaseIntf>(&instanceGet()));
                 }).descriptionSet("Access TstColour enumeration instance");
            });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

private:
    TstColour()
        : KyEnumeration("TstColour", {{"Red", 1, "red"}, {"Green", 2, ""}, {"Blue", 4, ""}}) {}
};

// Registers the test classes for one test.
struct Registered {
    // Registration is counted, so a nested Registered does not remove the classes while an outer
    // one lives.
    Registered() {
        for (auto* c : infos()) c->doRegister();
    }
    ~Registered() {
        for (auto* c : infos()) c->unregister();
    }
    static std::vector<const KyClassInfo*> infos() {
        return {&TstBase::classInfoGetStatic(), &TstDerived::classInfoGetStatic(),
                &TstColour::classInfoGetStatic()};
    }
};

// Every reflected object has these, and they come first in propertyNamesGet, ahead of the class's
// own properties.
const KyStringArray kCommonProperties = {"type", "attributeNames", "propertyNames",
                                         "persistentPropertyNames", "weakReference"};

}  // namespace

TEST(Reflection, PropertiesInheritedWithTheirMetadata) {
    KyVariant d(kyMake<TstDerived>());
    d.propertySet("name", "probe");
    EXPECT_EQ(d.propertyGet("name").asString(), "probe");  // inherited from TstBase
    EXPECT_EQ(d.propertyGet("type").asString(), "TstDerived");

    auto r = d.asIntf<KyReflectedClassIntf>();
    KyStringArray names = kCommonProperties;
    // Order is the common properties, then the base's properties in declaration order, then the
    // derived class's.
    for (const char* n : {"name", "serial", "level", "child", "nodes"}) names.push_back(n);
    EXPECT_EQ(r->propertyNamesGet(), names);
    // serial and the common properties are not persistent.
    EXPECT_EQ(r->persistentPropertyNamesGet(), (KyStringArray{"name", "level", "child", "nodes"}));

    EXPECT_EQ(r->propertyDefaultGet("name").asString(), "unnamed");
    // The kind follows the declared default 5u.
    EXPECT_EQ(r->propertyDefaultGet("level").kind(), KyVariant::Kind::UInt32);
    EXPECT_TRUE(r->propertyDefaultGet("serial").isEmpty());
    EXPECT_EQ(r->propertyLabelGet("name"), "Name");
    EXPECT_EQ(r->propertyDescriptionGet("name"), "What the object is called");
    // Labels of the common properties come from the framework.
    EXPECT_EQ(r->propertyLabelGet("propertyNames"), "Object property names");
    EXPECT_EQ(r->propertyAttributeNamesGet("name"), KyStringArray{"maxLength"});
    EXPECT_TRUE(r->propertyHasAttribute("name", "maxLength"));
    EXPECT_FALSE(r->propertyHasAttribute("level", "maxLength"));
    EXPECT_EQ(r->propertyAttributeGet("name", "maxLength").asUInt32(), 32u);
    EXPECT_TRUE(r->propertyCanWrite("name"));
    EXPECT_FALSE(r->propertyCanWrite("serial"));
    EXPECT_TRUE(r->propertyCanRead("serial"));
}

TEST(Reflection, PropertyFindGivesWhatHasPropertyAndPropertyGetGive) {
    auto d = kyMake<TstDerived>();
    d->set_name("probe");
    d->set_level(9);
    // Own, inherited and common properties, and names the class lacks
    // (property names are case-sensitive).
    for (const char* name : {"level", "name", "serial", "type", "nosuch", "Level", ""}) {
        // Case-sensitive: "Level" and the empty name are not found, and neither is "nosuch".
        const std::optional<KyVariant> found = d->propertyFind(name);
        ASSERT_EQ(found.has_value(), d->hasProperty(name)) << name;
        if (found) {
            EXPECT_EQ(found->asString(), d->propertyGet(name).asString()) << name;
        }
    }
    EXPECT_EQ(d->propertyFind("level")->asUInt32(), 9u);
    EXPECT_FALSE(d->propertyFind("nosuch").has_value());
}

TEST(Reflection, MethodsByNameAndArgumentCount) {
    const KyClassInfo& info = TstDerived::classInfoGetStatic();
    struct Case {
        const char* name;
        unsigned argc;
        bool method, classMethod;
    } cases[] = {
        {"new", 0, false, true},       {"new", 1, false, false},
        {"new", 2, false, true},       {"greet", 0, true, false},
        {"greet", 1, true, false},     {"greet", 2, false, false},
        {"sum", 6, true, false},       {"propertyGet", 1, true, false},
        {"call", 7, true, false},      {"classCall", 1, true, false},
        {"hasMethod", 2, true, false}, {"isKindOf", 1, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.hasMethod(c.name, c.argc), c.method) << c.name << "/" << c.argc;
        EXPECT_EQ(info.hasClassMethod(c.name, c.argc), c.classMethod) << c.name << "/" << c.argc;
    }
    EXPECT_FALSE(
        TstBase::classInfoGetStatic().hasClassMethod("new", 2));  // the derived class adds it

    // Two arguments select the two-argument "new", so the name and level are set.
    KyVariant d = info.classMethodCall("new", {"probe", 9u});
    EXPECT_EQ(d.propertyGet("level").asUInt32(), 9u);
    EXPECT_EQ(d.call("greet").asString(), "hello world from probe");
    EXPECT_EQ(d.call("greet", "you").asString(), "hello you from probe");
    EXPECT_EQ(d.call("sum", 1, 2, 3, 4, 5, 6).asInt64(), 21);
    // The members every reflected object has, reached by name too.
    EXPECT_EQ(d.call("call", "greet", "x").asString(), "hello x from probe");
    EXPECT_EQ(d.call("propertyGet", "name").asString(), "probe");
    EXPECT_TRUE(d.call("hasClassMethod", "new", 2u).asBool());
    EXPECT_FALSE(d.call("hasClassMethod", "new", 1u).asBool());
    EXPECT_EQ(d.call("classCall", "new", "other", 3u).propertyGet("level").asUInt32(), 3u);
    // callMethod takes the arguments as one collection.
    EXPECT_EQ(d.call("callMethod", "greet", KyVariant::collection({"list"})).asString(),
              "hello list from probe");
}

TEST(Reflection, ErrorsNameTheMember) {
    KyVariant d(kyMake<TstDerived>());
    struct Case {
        std::function<void()> f;
        const char* mustContain;
    } cases[] = {
        {[&] { d.call("greet", 1, 2); }, "greet"},
        {[&] { d.call("nosuch"); }, "nosuch"},
        {[&] { d.propertyGet("nosuch"); }, "nosuch"},
        {[&] { d.propertySet("serial", 3); }, "serial"},
        {[&] { d.propertySet("type", "x"); }, "type"},
        {[&] { d.asIntf<KyReflectedClassIntf>()->classCall("new", 1); }, "new"},
        {[&] { KyVariant(3).propertyGet("name"); }, "name"},
        {[&] { d.asIntf<KyReflectedClassIntf>()->attributeGet("missing"); }, "missing"},
    };
    for (const auto& c : cases) {
        const KyString msg = messageOf(c.f);
        EXPECT_TRUE(msg.contains(c.mustContain)) << msg.toStdString();
        // Rules out the result of a call that did not fail.
        EXPECT_NE(msg, "no error");
    }
    // The message also names the class.
    EXPECT_TRUE(messageOf([&] { d.call("greet", 1, 2); }).contains("TstDerived"));
}

TEST(Reflection, WeakReferenceOfADestroyedObjectReadsEmpty) {
    KyVariant weak;
    {
        auto d = kyMake<TstDerived>();
        weak = d->asWeakReference();
        // Taking a weak reference leaves the count at 1.
        EXPECT_EQ(d->refCountGet(), 1);  // the weak reference counts nothing
        EXPECT_FALSE(weak.isEmpty());
        EXPECT_EQ(KyVariant(d).call("asWeakReference").asObject().get(), d.get());
    }
    EXPECT_TRUE(weak.isEmpty());
    EXPECT_FALSE(weak.asObject());
    // Once the object is gone, the weak reference reads empty and property access throws.
    EXPECT_THROW(weak.propertyGet("name"), KyException);
}

TEST(Reflection, KindsAndCopy) {
    auto base = kyMake<TstBase>();
    auto derived = kyMake<TstDerived>();
    EXPECT_TRUE(derived->isKindOf("TstBase"));
    EXPECT_TRUE(derived->isKindOf(TstBase::classInfoGetStatic()));
    EXPECT_TRUE(derived->isKindOf(KyIntfPtr<KyBaseIntf>(base)));
    // Kinds go up the hierarchy only: a base is not of its derived class's kind, and an empty
    // pointer matches nothing.
    EXPECT_FALSE(base->isKindOf(KyIntfPtr<KyBaseIntf>(derived)));
    EXPECT_FALSE(base->isKindOf(KyIntfPtr<KyBaseIntf>()));
    EXPECT_FALSE(base->isKindOf("KyEnumeration"));

    auto src = kyMake<TstDerived>();
    src->set_name("source");
    src->set_level(42);
    derived->copyFrom(src);
    EXPECT_EQ(derived->get_name(), "source");
    EXPECT_EQ(derived->get_level(), 42u);

    base->set_name("kept");
    EXPECT_EQ(
        messageOf([&] { KyVariant(base).call("copyFrom", KyVariant(kyMake<KyAssocContainer>())); }),
        "Could not copy from object of different type");
    EXPECT_EQ(base->get_name(), "kept");
}

TEST(Reflection, ClassAttributes) {
    auto a = kyMake<TstBase>();
    auto b = kyMake<TstDerived>();
    // Attributes belong to the class: assigning through a TstBase object affects TstBase, and
    // TstDerived inherits it.
    a->attributesAssign({{"p2p", true}});
    EXPECT_TRUE(
        b->hasAttribute("p2p"));  // attributes belong to the class; derived classes see them
    b->attributeAdd("speed", 9600);
    // The class's own attributes come first, then the inherited ones.
    EXPECT_EQ(b->attributeNamesGet(), (KyStringArray{"speed", "p2p"}));
    EXPECT_FALSE(a->hasAttribute("speed"));
    EXPECT_EQ(messageOf([&] { a->attributeGet("speed"); }),
              "Attribute 'speed' does not exist in 'TstBase'");
    {
        Registered reg;
        // classHasMember sees the attribute while it is set; the registry test expects it absent.
        EXPECT_TRUE(KyMetaclass::get().classHasMember("TstDerived", "p2p"));
    }
    // Cleared because the attributes are class-wide state that would otherwise carry into later
    // tests.
    a->attributesAssign({});
    b->attributesAssign({});
}

TEST(Reflection, RegistryAndMetaclass) {
    KyMetaclass& meta = KyMetaclass::get();
    EXPECT_FALSE(meta.hasClass("TstDerived"));
    // Creating an unregistered class by name throws.
    EXPECT_THROW(meta.objectNew("TstDerived"), KyException);
    EXPECT_TRUE(meta.hasClass("KyAssocContainer"));  // the framework's own classes are always known
    {
        Registered reg;
        { Registered again; }  // counted: the other registration still holds the classes
        EXPECT_TRUE(meta.hasClass("TstDerived"));
        EXPECT_EQ(meta.objectNew("TstDerived", {"n", 4u}).propertyGet("level").asUInt32(), 4u);
        EXPECT_TRUE(meta.objectCreate("TstBase"));
        // objectCreate returns an empty result for an unknown name, where objectNew throws.
        EXPECT_FALSE(meta.objectCreate("NoSuchClass"));
        EXPECT_TRUE(meta.classHasMember("TstDerived", "greet"));
        EXPECT_TRUE(meta.classHasMember("TstDerived", "name"));
        EXPECT_FALSE(meta.classHasMember("TstDerived", "p2p"));

        // A second info with an existing class name cannot be registered, and the original stays
        // the one found.
        KyClassInfo impostor("TstBase", "", nullptr);
        EXPECT_THROW(impostor.doRegister(), KyException);
        EXPECT_EQ(meta.classInfoFind("TstBase"), &TstBase::classInfoGetStatic());
    }
    // Gone once the last Registered is destroyed.
    EXPECT_FALSE(meta.hasClass("TstBase"));
}

TEST(Reflection, Enumeration) {
    Registered reg;
    KyVariant e = KyMetaclass::get().classInfoFind("TstColour")->classMethodCall("instance", {});
    auto en = e.asIntf<KyEnumerationIntf>();
    ASSERT_TRUE(en);
    EXPECT_EQ(en->itemValueGet("Blue"), 4u);
    EXPECT_EQ(en->itemNameGet(2), "Green");
    EXPECT_EQ(en->itemLabelGet("Red"), "red");
    // 3 is no item's value, so its name is empty.
    EXPECT_TRUE(en->itemNameGet(3).isEmpty());
    EXPECT_TRUE(messageOf([&] { en->itemValueGet("Pink"); }).contains("Pink"));
    EXPECT_EQ(e.call("valueGet", "Green").asUInt32(), 2u);
    EXPECT_EQ(e.propertyGet("itemNames").asStringArray(), (KyStringArray{"Red", "Green", "Blue"}));
    EXPECT_TRUE(e.asIntf<KyReflectedClassIntf>()->isKindOf("KyEnumeration"));
    // Never freed by reference counting.
    { KyVariant copy = e; }
    EXPECT_EQ(TstColour::instanceGet().itemValueGet("Red"), 1u);
}

TEST(AssocContainer, OrderedUniqueKeys) {
    auto c = kyMake<KyAssocContainer>();
    // Keys keep insertion order, not sorted order, and a duplicate key throws.
    c->append("b", 1);
    c->append("a", 2);
    c->append("c", 3);
    EXPECT_THROW(c->append("a", 9), KyException);
    EXPECT_EQ(c->keysGet().asStringArray(), (KyStringArray{"b", "a", "c"}));
    // An item is a collection of key and value.
    EXPECT_EQ(c->itemAt(1), KyVariant::collection({"a", 2}));
    EXPECT_EQ(c->indexOf("c").asUInt32(), 2u);
    // A missing key gives an empty variant, not an error.
    EXPECT_EQ(c->indexOf("z").kind(), KyVariant::Kind::Empty);
    EXPECT_EQ(c->valueOf("z", "def").asString(), "def");
    // Deleting index 0 moves "c" from index 2 to 1. Two items are left, so index 2 is out of
    // range.
    c->deleteAt(0);
    EXPECT_EQ(c->indexOf("c").asUInt32(), 1u);
    EXPECT_THROW(c->deleteAt(2), KyException);
    // Deleting a key reports whether it was there: true once, then false.
    EXPECT_TRUE(c->keyDelete("a"));
    EXPECT_FALSE(c->keyDelete("a"));
    EXPECT_EQ(c->valuesGet(), KyVariant::collection({3}));
    c->clear();
    EXPECT_TRUE(c->isEmpty());
    // Reached by name, as the core script does.
    KyVariant v(c);
    v.call("append", "k", "v");
    EXPECT_EQ(v.call("valueOf", "k").asString(), "v");
    EXPECT_EQ(v.propertyGet("count").asUInt32(), 1u);
}

TEST(AssocContainer, OwnerIsNotKeptAlive) {
    auto owner = kyMake<TstBase>();
    auto c = kyMake<KyAssocContainer>(KyVariant(owner));
    // The container keeps its owner without counting it, so the owner's count stays 1 and the
    // owner reads empty once it is destroyed.
    EXPECT_EQ(owner->refCountGet(), 1);
    EXPECT_EQ(c->ownerGet().asObject().get(), owner.get());
    owner.reset();
    EXPECT_TRUE(c->ownerGet().isEmpty());
}

TEST(AssocContainer, ConcurrentUse) {
    auto c = kyMake<KyAssocContainer>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([c, t] {
            for (int i = 0; i < 200; ++i) {
                const KyString key = KyString::format("%d-%d", t, i);
                c->append(key, KyVariant(kyMake<TstBase>()));
                c->keysGet();
                if (i % 2) {
                    EXPECT_TRUE(c->keyDelete(key));
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(c->count(), 400u);
}

TEST(Reflection, StreamRoundTripOfPersistentProperties) {
    // Registration is needed because reading back creates the classes by name.
    Registered reg;
    auto src = kyMake<TstDerived>();
    src->set_name("outer");
    src->set_level(12);
    auto child = kyMake<TstBase>();
    child->set_name("inner");
    src->set_child(child);
    auto nodes = kyMake<KyAssocContainer>();
    auto n1 = kyMake<TstBase>();
    n1->set_name("first");
    nodes->append("n1", KyVariant(n1));
    nodes->append("plain", KyVariant::collection({1, "x"}));
    src->set_nodes(nodes);

    QTemporaryDir dir;
    const KyString path = dir.filePath("obj.xml");
    {
        auto out = KyStreamXml::create(path, KyStreamIntf::ModeWrite);
        out->objectWrite("obj", *src);
        out->commit();
    }
    auto stream = KyStreamXml::create(path, KyStreamIntf::ModeRead);
    // Lets the stream create the objects named in the file.
    stream->objectFactorySet(&KyMetaclass::get());
    auto back = stream->objectRead("obj").query<TstDerived>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_name(), "outer");
    EXPECT_EQ(back->get_level(), 12u);
    EXPECT_EQ(back->get_child().query<TstBase>()->get_name(), "inner");
    auto backNodes = back->get_nodes().query<KyAssocContainerIntf>();
    ASSERT_TRUE(backNodes);
    EXPECT_EQ(backNodes->keysGet().asStringArray(), (KyStringArray{"n1", "plain"}));
    EXPECT_EQ(backNodes->valueOf("n1").propertyGet("name").asString(), "first");
    // Reading makes a new object rather than returning the one written.
    EXPECT_NE(backNodes->valueOf("n1").asObject().get(), n1.get());
    EXPECT_EQ(backNodes->valueOf("plain"), KyVariant::collection({1, "x"}));

    // Missing values read as the declared default, or keep the value.
    auto empty = KyStreamXml::create(dir.filePath("none.xml"), KyStreamIntf::ModeRead);
    auto fresh = kyMake<TstDerived>();
    fresh->set_name("before");
    fresh->set_level(77);
    fresh->streamRead(*empty);
    // The declared defaults are applied even over values already set, 77 giving 5, and the child
    // stays empty.
    EXPECT_EQ(fresh->get_name(), "unnamed");
    EXPECT_EQ(fresh->get_level(), 5u);
    EXPECT_FALSE(fresh->get_child());
}

TEST(Reflection, DamagedContainerStreamKeepsTheItems) {
    auto c = kyMake<KyAssocContainer>();
    c->append("keep", 1);
    QTemporaryDir dir;
    {
        // Written in the count/keyN/valueN layout with the same key twice.
        auto out = KyStreamXml::create(dir.filePath("dup.xml"), KyStreamIntf::ModeWrite);
        out->valueWrite("count", 2u);
        out->valueWrite("key0", "dup");
        out->valueWrite("value0", 1);
        out->valueWrite("key1", "dup");
        out->valueWrite("value1", 2);
        out->commit();
    }
    auto stream = KyStreamXml::create(dir.filePath("dup.xml"), KyStreamIntf::ModeRead);
    // The duplicate key makes the read throw, and the container keeps the item it held before the
    // read.
    EXPECT_THROW(c->streamRead(*stream), KyException);
    EXPECT_EQ(c->keysGet().asStringArray(), KyStringArray{"keep"});
}
