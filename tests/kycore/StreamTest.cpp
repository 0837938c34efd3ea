/*
 * Exercises KyStreamXml end to end through temporary files. Values of every variant kind are
 * written into nested contexts and read back bit for bit. Streamable objects are recreated by
 * class name through a factory. Key and context order is preserved, and damaged files are rejected
 * before anything changes on disk. A commit is required to touch a file, and a failed commit
 * leaves no temporary files behind. Further tests cover context snapshots copied between streams,
 * update mode, and rewrites that reproduce a file byte for byte.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <cmath>
#include <limits>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamContextSnapshot.h"
#include "kycore/KyStreamXml.h"

namespace {

// A streamable object with values, a context of its own and an optional child
// object, so that objects nest inside objects and inside collections.
class TestShape : public KyStreamableIntf {
public:
    KyString name_;
    KyVariant points_;
    KyString note_;
    KyIntfPtr<TestShape> child_;

    KyString streamClassNameGet() const override { return "TestShape"; }
    // The note goes into an "extra" context that is created if it is missing, so a shape's values
    // sit at two levels of its own object context.
    void streamWrite(KyStreamIntf& s) const override {
        s.valueWrite("name", name_);
        s.valueWrite("points", points_);
        {
            KyStreamContextExistingOrNewScope extra(s, "extra");
            s.valueWrite("note", note_);
        }
        if (child_) s.objectWrite("child", *child_);
    }
    // Reads mirror streamWrite. The "extra" scope only enters an existing context, so a stream
    // without it leaves note_ at its previous value.
    void streamRead(KyStreamIntf& s) override {
        name_ = s.stringRead("name");
        points_ = s.valueRead("points");
        {
            KyStreamContextExistingScope extra(s, "extra");
            if (extra.exists()) note_ = s.stringRead("note");
        }
        // A missing "child" key yields an empty pointer, which is what the "missing" check in the
        // object test expects, so child_ becomes null when none was written.
        child_ = s.objectRead("child").query<TestShape>();
    }
};

class TestFactory : public KyObjectFactoryIntf {
public:
    // An empty result for any other class name makes objectRead throw, as the unknown-class case
    // in ObjectErrors checks.
    KyIntfPtr<KyBaseIntf> objectCreate(const KyString& className) override {
        if (className == "TestShape") return kyMake<TestShape>();
        return {};
    }
};

// An unreadable or absent file gives empty bytes, so it compares equal to a file written empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper returns only from this helper; the calling test goes on to its
// next line.
void fileWrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Same kind and same value; doubles bit for bit.
void expectSame(const KyVariant& got, const KyVariant& want, const std::string& what) {
    // Kinds are compared as ints so gtest can print them on mismatch. A kind mismatch stops here,
    // before any value comparison.
    ASSERT_EQ(int(got.kind()), int(want.kind())) << what;
    // Bitwise comparison is used because == treats NaN as unequal to itself and -0.0 as equal to
    // 0.0. Both must survive the round trip exactly.
    if (want.kind() == KyVariant::Kind::Double) {
        EXPECT_EQ(std::bit_cast<uint64_t>(got.asDouble()), std::bit_cast<uint64_t>(want.asDouble()))
            << what;
    } else if (want.kind() == KyVariant::Kind::Collection) {
        ASSERT_EQ(got.count(), want.count()) << what;
        for (size_t i = 0; i < want.count(); ++i)
            expectSame(got.item(i), want.item(i), what + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_TRUE(got == want) << what << ": " << got.asString().toStdString();
    }
}

struct KindCase {
    const char* key;
    KyVariant value;
};

// Covers edge values for each kind: the lowest int32 and int64, the highest uint32 and uint64, a
// subnormal double, negative zero, minus infinity and NaN. Strings include XML markup, the CDATA
// terminator, control characters with a NUL, whitespace-only and empty text. There are also raw
// bytes, nested and empty collections, a leap-day datetime with milliseconds and an invalid
// datetime.
std::vector<KindCase> kindCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {
        {"empty", KyVariant()},
        {"null", KyVariant::null},
        {"boolTrue", KyVariant(true)},
        {"boolFalse", KyVariant(false)},
        {"int32", KyVariant(int32_t(-2147483647 - 1))},
        {"uint32", KyVariant(uint32_t(4294967295u))},
        {"int64", KyVariant((long long)-9223372036854775807LL - 1)},
        {"uint64", KyVariant((unsigned long long)18446744073709551615ULL)},
        {"double", KyVariant(0.1)},
        {"doubleThird", KyVariant(1.0 / 3.0)},
        {"doubleTiny", KyVariant(5e-324)},
        {"doubleNegZero", KyVariant(-0.0)},
        {"doubleInf", KyVariant(-std::numeric_limits<double>::infinity())},
        {"doubleNan", KyVariant(nan)},
        {"string", KyVariant("line 1\nline 2\t<b>&amp;</b> \"q\" 'a' ]]>")},
        {"stringSpaces", KyVariant("   ")},
        {"stringEmpty", KyVariant("")},
        {"stringControl", KyVariant(KyString(QString("cr\r\nnul") + QChar(0) + "\x01" + "end"))},
        {"stringUnicode", KyVariant("\xc3\xbc \xf0\x9f\x98\x80")},
        {"binary", KyVariant(KyBinBuffer(QByteArray("\x00\xff<&>\r\n", 7)))},
        {"strings", KyVariant(KyStringArray{"a", "", "c\r<d>"})},
        {"stringsEmpty", KyVariant(KyStringArray{})},
        {"collection", KyVariant::collection({1, "two", KyVariant::null,
                                              KyVariant::collection({3.5, KyStringArray{"x"}}),
                                              KyVariant::collection()})},
        {"datetime", KyVariant(KyDateTime(2024, 2, 29, 23, 59, 58, 123))},
        {"datetimeInvalid", KyVariant(KyDateTime())},
    };
}

// Each test gets a fresh temporary folder that is removed afterwards, so file names can repeat
// across tests.
class StreamTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString path(const char* name) const { return dir_.filePath(name); }
};

}  // namespace

TEST_F(StreamTest, EveryKindRoundTripsInNestedContexts) {
    const auto cases = kindCases();
    {
        auto s = KyStreamXml::create(path("kinds.xml"), KyStreamIntf::ModeWrite);
        // The same keys are written at the top level and again two contexts deep, to show that
        // equal keys at different levels do not collide.
        for (const auto& c : cases) s->valueWrite(c.key, c.value);
        // The scopes stay open until the block ends, so commit runs while inside "inner". The
        // top-level values read back later, which shows commit saves the whole document.
        KyStreamContextExistingOrNewScope a(*s, "outer");
        s->valueWrite("depth", 1);
        KyStreamContextExistingOrNewScope b(*s, "inner");
        for (const auto& c : cases) s->valueWrite(c.key, c.value);
        s->commit();
    }
    auto s = KyStreamXml::create(path("kinds.xml"), KyStreamIntf::ModeRead);
    for (const auto& c : cases) {
        ASSERT_TRUE(s->hasValue(c.key)) << c.key;
        // Every key exists, so the "default" fallback must never be returned, not even for the
        // empty and null kinds.
        expectSame(s->valueRead(c.key, "default"), c.value, c.key);
    }
    // Passing false only enters an existing context; the result tells whether it was found.
    ASSERT_TRUE(s->contextEnter("outer", false));
    EXPECT_EQ(s->valueRead("depth").asInt32(), 1);
    ASSERT_TRUE(s->contextEnter("inner", false));
    for (const auto& c : cases)
        expectSame(s->valueRead(c.key), c.value, std::string("inner.") + c.key);
    // Each contextLeave pairs with one successful contextEnter, returning to the top level.
    s->contextLeave();
    s->contextLeave();
}

TEST_F(StreamTest, ObjectValuesAreRecreatedByClassName) {
    TestFactory factory;
    {
        // The same inner shape is stored three ways: as outer's child object, as an item inside
        // outer's points collection, and as a standalone variant value.
        auto inner = kyMake<TestShape>();
        inner->name_ = "inner";
        inner->note_ = "deep";
        TestShape outer;
        outer.name_ = "outer";
        outer.points_ = KyVariant::collection({1, 2, KyVariant(inner)});
        outer.child_ = inner;
        auto s = KyStreamXml::create(path("obj.xml"), KyStreamIntf::ModeWrite);
        s->objectWrite("shape", outer);
        s->valueWrite("asValue", KyVariant(inner));
        s->commit();
    }
    auto s = KyStreamXml::create(path("obj.xml"), KyStreamIntf::ModeRead);
    // Without a factory the stream cannot turn a class name into an object, so reading any object
    // throws.
    EXPECT_THROW(s->objectRead("shape"), KyException);  // no factory yet
    s->objectFactorySet(&factory);
    auto shape = s->objectRead("shape").query<TestShape>();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->name_, "outer");
    ASSERT_TRUE(shape->child_);
    EXPECT_EQ(shape->child_->name_, "inner");
    EXPECT_EQ(shape->child_->note_, "deep");
    ASSERT_EQ(shape->points_.count(), 3u);
    // An object held inside a collection is recreated too, including the value in its own nested
    // "extra" context.
    auto inCollection = shape->points_.item(2).asIntf<TestShape>();
    ASSERT_TRUE(inCollection);
    EXPECT_EQ(inCollection->note_, "deep");
    EXPECT_EQ(s->valueRead("asValue").asIntf<TestShape>()->name_, "inner");
    // A key that was never written reads as an empty pointer rather than throwing.
    EXPECT_FALSE(s->objectRead("missing"));
}

TEST_F(StreamTest, ObjectErrors) {
    // A class the factory does not know and an object that cannot stream itself.
    fileWrite(path("unknown.xml"),
              "<kystream version=\"1\"><value key=\"o\" type=\"object\" class=\"Nope\"/>"
              "<value key=\"n\" type=\"int32\">3</value></kystream>");
    TestFactory factory;
    auto s = KyStreamXml::create(path("unknown.xml"), KyStreamIntf::ModeRead);
    s->objectFactorySet(&factory);
    // "Nope" is unknown to the factory, so creation fails with an exception.
    EXPECT_THROW(s->objectRead("o"), KyException);
    // "n" holds an int32, not an object, so reading it as an object throws as well.
    EXPECT_THROW(s->objectRead("n"), KyException);

    auto w = KyStreamXml::create(path("w.xml"), KyStreamIntf::ModeWrite);
    auto plain = kyMake<KyBaseIntf>();
    // A plain KyBaseIntf cannot stream itself, so writing it fails whether the variant owns it or
    // holds it weakly.
    EXPECT_THROW(w->valueWrite("plain", KyVariant(plain)), KyException);
    EXPECT_THROW(w->valueWrite("weak", KyVariant::weak(plain.get())), KyException);
    // A failed write leaves no partial key behind.
    EXPECT_FALSE(w->hasValue("plain"));
}

TEST_F(StreamTest, OrderAndReplacementAreStable) {
    {
        auto s = KyStreamXml::create(path("order.xml"), KyStreamIntf::ModeWrite);
        s->valueWrite("z", 1);
        { KyStreamContextExistingOrNewScope c(*s, "hyperModules"); }
        s->valueWrite("a", 2);
        { KyStreamContextExistingOrNewScope c(*s, "b"); }
        s->valueWrite("m", 3);
        // Replacing an existing key changes its value but not its slot, so "z" stays first.
        s->valueWrite("z", "replaced");  // keeps its place
        s->commit();
    }
    auto s = KyStreamXml::create(path("order.xml"), KyStreamIntf::ModeRead);
    // Value keys and context names are listed separately, each in first-write order.
    EXPECT_EQ(s->valueKeysGet(), (KyStringArray{"z", "a", "m"}));
    EXPECT_EQ(s->contextNamesGet(), (KyStringArray{"hyperModules", "b"}));
    EXPECT_EQ(s->stringRead("z"), "replaced");
    const QByteArray text = fileBytes(path("order.xml"));
    // In the file the context element sits between the values written before and after it.
    EXPECT_LT(text.indexOf("hyperModules"), text.indexOf("key=\"a\""));
}

// A hand-written file in the documented layout, with an XML declaration, a versioned root, typed
// values and string items, must read without any prior write.
TEST_F(StreamTest, ReadsTheDocumentedLayout) {
    fileWrite(path("basic.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kystream version=\"1\">\n"
              "  <value key=\"Language\" type=\"string\">de_DE</value>\n"
              "  <value key=\"AutoCreateBranches\" type=\"bool\">false</value>\n"
              "  <context name=\"Common\">\n"
              "    <value key=\"count\" type=\"uint32\">7</value>\n"
              "    <value key=\"tags\" type=\"strings\"><item>a</item><item>b</item></value>\n"
              "  </context>\n"
              "</kystream>\n");
    auto s = KyStreamXml::create(path("basic.xml"), KyStreamIntf::ModeRead);
    EXPECT_EQ(s->stringRead("Language", "en_GB"), "de_DE");
    EXPECT_FALSE(s->boolRead("AutoCreateBranches", true));
    // An absent key returns the caller's default.
    EXPECT_EQ(s->stringRead("DataPath", "/default"), "/default");
    KyStreamContextExistingScope common(*s, "Common");
    ASSERT_TRUE(common.exists());
    EXPECT_EQ(s->uintRead("count", 0), 7u);
    EXPECT_EQ(s->valueRead("tags").asStringArray(), (KyStringArray{"a", "b"}));
}

TEST_F(StreamTest, MissingFileReadsAsNoValues) {
    // A missing file opened for reading behaves as an empty document, and every read falls back to
    // its default.
    auto s = KyStreamXml::create(path("absent.xml"), KyStreamIntf::ModeRead);
    EXPECT_FALSE(s->hasValue("Language"));
    EXPECT_EQ(s->stringRead("Language", "en_GB"), "en_GB");
    EXPECT_TRUE(s->boolRead("AutoCreateBranches", true));
    EXPECT_EQ(s->valueRead("x", 5).asInt32(), 5);
    KyStreamContextExistingScope common(*s, "Common");
    EXPECT_FALSE(common.exists());
    // Reading never creates the file.
    EXPECT_FALSE(QFile::exists(path("absent.xml")));
}

TEST_F(StreamTest, DamagedFileThrowsNamingItAndStaysUnchanged) {
    {
        auto s = KyStreamXml::create(path("good.xml"), KyStreamIntf::ModeWrite);
        s->valueWrite("DataPath", "/home/u/data/trovik.dat");
        s->valueWrite("Language", "de_DE");
        s->commit();
    }
    const QByteArray good = fileBytes(path("good.xml"));
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"empty", ""},
        {"wrong root", "<settings><value key=\"a\" type=\"string\">x</value></settings>"},
        {"no version", "<kystream><value key=\"a\" type=\"string\">x</value></kystream>"},
        {"bad number",
         "<kystream version=\"1\"><value key=\"a\" type=\"int32\">x1</value></kystream>"},
        {"int32 overflow",
         "<kystream version=\"1\"><value key=\"a\" type=\"int32\">4294967296</value></kystream>"},
        {"unknown type",
         "<kystream version=\"1\"><value key=\"a\" type=\"blob\">x</value></kystream>"},
        {"bad bool",
         "<kystream version=\"1\"><value key=\"a\" type=\"bool\">yes</value></kystream>"},
        {"bad base64",
         "<kystream version=\"1\"><value key=\"a\" type=\"binary\">!!</value></kystream>"},
        {"item outside a collection",
         "<kystream version=\"1\"><item type=\"int32\">1</item></kystream>"},
        {"unknown element", "<kystream version=\"1\"><thing/></kystream>"},
        {"two roots", "<kystream version=\"1\"/><kystream version=\"1\"/>"},
        {"bad nested item",
         "<kystream version=\"1\"><context name=\"c\"><value key=\"a\" type=\"collection\">"
         "<item type=\"double\">one</item></value></context></kystream>"},
    };
    // Every case overwrites the same path, and each must throw on open while leaving its bytes
    // unchanged. For example, "int32 overflow" holds 2^32, one past the uint32 range, and "empty"
    // holds no root at all.
    for (const auto& c : cases) {
        const QString p = path("damaged.xml");
        fileWrite(p, c.bytes);
        try {
            // The exception must come from create, so a read-mode stream parses and checks the
            // file as soon as it is opened.
            KyStreamXml::create(p, KyStreamIntf::ModeRead);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const KyException& e) {
            // The message must name the file path so the user can find the damaged file.
            EXPECT_TRUE(e.messageGet().contains(p)) << c.name << ": " << e.what();
        }
        // The failed open must not rewrite, repair or truncate the file.
        EXPECT_EQ(fileBytes(p), c.bytes) << c.name;
    }
}

TEST_F(StreamTest, CommitIsExplicitAndFailuresThrow) {
    QFile blocker(path("plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Tests run as root, so a read-only folder would not stop the write; a
    // regular file in place of the folder does.
    const QString bad = path("plainfile/settings.xml");
    // Opening for write succeeds even on this path; the failure is deferred until commit.
    auto s = KyStreamXml::create(bad, KyStreamIntf::ModeWrite);
    s->valueWrite("a", 1);
    try {
        s->commit();
        ADD_FAILURE() << "commit under a regular file succeeded";
    } catch (const KyException& e) {
        EXPECT_TRUE(e.messageGet().contains(bad)) << e.what();
    }

    const QString p = path("keep.xml");
    {
        auto w = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        w->valueWrite("v", "first");
        w->commit();
    }
    const QByteArray before = fileBytes(p);
    {
        auto w = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        // The stream is destroyed here without a commit.
        w->valueWrite("v", "second");  // dropped without commit: file untouched
    }
    // Without a commit the earlier "first" content stays unchanged on disk.
    EXPECT_EQ(fileBytes(p), before);
    auto r = KyStreamXml::create(p, KyStreamIntf::ModeRead);
    // Committing a read-mode stream is rejected.
    EXPECT_THROW(r->commit(), KyException);
    // Only "plainfile" and keep.xml may remain. Hidden files are listed too, so a leftover
    // dot-prefixed temporary file would raise the count.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary files left behind";
}

TEST_F(StreamTest, ContextsEnterExistRemove) {
    const QString p = path("ctx.xml");
    {
        auto s = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        s->valueWrite("linksCount", 2u);
        {
            KyStreamContextExistingOrNewScope links(*s, "linkedNodeData");
            s->valueWrite("link_0", "n1");
        }
        {
            // Entering an existing name reuses that context, so link_0 and link_1 end up together
            // in one context.
            KyStreamContextExistingOrNewScope links(*s, "linkedNodeData");  // the same one again
            s->valueWrite("link_1", "n2");
        }
        { KyStreamContextExistingOrNewScope gone(*s, "gone"); }
        // Passing false does not create the missing context; the call only reports that it is
        // absent.
        EXPECT_FALSE(s->contextEnter("missing", false));
        s->commit();
    }
    {
        auto s = KyStreamXml::create(p, KyStreamIntf::ModeRead);
        EXPECT_TRUE(s->contextExists("gone"));
        KyStreamContextExistingScope links(*s, "linkedNodeData");
        ASSERT_TRUE(links.exists());
        EXPECT_EQ(s->valueKeysGet(), (KyStringArray{"link_0", "link_1"}));
        // Inside linkedNodeData there is no nested linkedNodeData, so context lookups only see the
        // current level.
        EXPECT_FALSE(s->contextExists("linkedNodeData")) << "contexts are per level";
    }
    {
        auto s = KyStreamXml::create(p, KyStreamIntf::ModeRead);
        // A reader and a writer are open on the same file at once. The write-mode stream starts
        // empty, which is why "gone" disappears after this commit.
        auto w = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        w->valueWrite("linksCount", s->uintRead("linksCount", 0));
        // Removing a context that does not exist is a no-op rather than an error.
        w->contextRemove("never there");
        // Passing true creates the context when it is absent and reports success.
        EXPECT_TRUE(w->contextEnter("linkedNodeData", true));
        w->contextLeave();
        // The context is removed from the parent level, so contextLeave must come first.
        w->contextRemove("linkedNodeData");
        EXPECT_FALSE(w->contextExists("linkedNodeData"));
        w->commit();
    }
    auto s = KyStreamXml::create(p, KyStreamIntf::ModeRead);
    EXPECT_FALSE(s->contextExists("linkedNodeData"));
    EXPECT_FALSE(s->contextExists("gone"));
    EXPECT_EQ(s->uintRead("linksCount", 0), 2u);
}

TEST_F(StreamTest, AContextSnapshotCarriesValuesAndContextsIntoAnotherStream) {
    const auto cases = kindCases();
    fileWrite(path("src.xml"),
              "<kystream version=\"1\"><context name=\"entry\">"
              "<value key=\"o\" type=\"object\" class=\"Nope\"/>"
              "<value key=\"n\" type=\"int32\">3</value></context></kystream>");
    {
        auto src = KyStreamXml::create(path("src.xml"), KyStreamIntf::ModeRead);
        auto out = KyStreamXml::create(path("out.xml"), KyStreamIntf::ModeWrite);
        KyStreamContextExistingScope entry(*src, "entry");
        ASSERT_TRUE(entry.exists());
        // The snapshot captures the values and subcontexts of the current context ("entry"), not
        // the whole file.
        const auto snapshot = KyStreamContextSnapshot::take(*src);
        KyStreamContextExistingOrNewScope copy(*out, "copy");
        // The snapshot is written into out's current context, "copy".
        snapshot.write(*out);
        // With no factory set, the object of unknown class "Nope" cannot be read, so it is skipped
        // and only "n" is copied.
        EXPECT_EQ(out->valueKeysGet(), KyStringArray{"n"});  // the unknown object is left out
        EXPECT_EQ(out->valueRead("n").asInt32(), 3);
    }
    {
        auto s = KyStreamXml::create(path("kinds.xml"), KyStreamIntf::ModeWrite);
        KyStreamContextExistingOrNewScope a(*s, "outer");
        s->valueWrite("depth", 1);
        KyStreamContextExistingOrNewScope b(*s, "inner");
        for (const auto& c : cases) s->valueWrite(c.key, c.value);
        s->commit();
    }
    auto src = KyStreamXml::create(path("kinds.xml"), KyStreamIntf::ModeRead);
    // Taken at the top level, the snapshot carries the outer/inner nesting and every kind case
    // into the new stream.
    const auto snapshot = KyStreamContextSnapshot::take(*src);
    auto out = KyStreamXml::create(path("out.xml"), KyStreamIntf::ModeWrite);
    snapshot.write(*out);
    ASSERT_TRUE(out->contextEnter("outer", false));
    EXPECT_EQ(out->valueRead("depth").asInt32(), 1);
    ASSERT_TRUE(out->contextEnter("inner", false));
    for (const auto& c : cases) expectSame(out->valueRead(c.key), c.value, c.key);
}

TEST_F(StreamTest, AContextSnapshotLogsEveryValueItLeavesOut) {
    fileWrite(path("src.xml"),
              "<kystream version=\"1\"><context name=\"entry\"><context name=\"inner\">"
              "<value key=\"shape\" type=\"object\" class=\"Nope\"/>"
              "</context></context></kystream>");
    auto src = KyStreamXml::create(path("src.xml"), KyStreamIntf::ModeRead);
    // Clearing the log first ensures only warnings from this take are counted.
    KyLog::entriesClear();
    KyStreamContextSnapshot::take(*src);
    int warnings = 0;
    for (const auto& e : KyLog::entriesGet())
        warnings += e.level == KyLog::Warning && e.text.contains("'entry/inner/shape'") &&
                    e.text.contains(path("src.xml")) && e.text.contains("Nope");
    EXPECT_EQ(warnings, 1) << "one warning naming the value, the file and the reason";
}

TEST_F(StreamTest, UpdateModeKeepsWhatItDoesNotTouch) {
    const QString p = path("update.xml");
    {
        auto w = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        w->valueWrite("layout", 2u);
        {
            KyStreamContextExistingOrNewScope ctx(*w, "illuminance_charting");
            w->valueWrite("visible", true);
        }
        w->commit();
    }
    {
        // Update mode starts from the file's content, so reads see the old values and untouched
        // parts survive the commit.
        auto u = KyStreamXml::create(p, KyStreamIntf::ModeUpdate);
        EXPECT_EQ(u->uintRead("layout", 0), 2u);
        // Replacing "layout" and adding "chartWidth" must not drop the "illuminance_charting"
        // context written earlier.
        u->valueWrite("layout", 1u);
        u->valueWrite("chartWidth", 250.5);
        u->commit();
    }
    auto s = KyStreamXml::create(p, KyStreamIntf::ModeRead);
    EXPECT_EQ(s->uintRead("layout", 0), 1u);
    EXPECT_EQ(s->valueRead("chartWidth").asDouble(), 250.5);
    KyStreamContextExistingScope ctx(*s, "illuminance_charting");
    ASSERT_TRUE(ctx.exists());
    EXPECT_TRUE(s->valueRead("visible").asBool());
    // A missing file updates into a new one.
    const QString fresh = path("fresh.xml");
    // With no file on disk, update mode starts empty, and commit creates the file.
    auto n = KyStreamXml::create(fresh, KyStreamIntf::ModeUpdate);
    n->valueWrite("layout", 0u);
    n->commit();
    EXPECT_TRUE(QFile::exists(fresh));
}

// Whitespace between elements is layout, not content: a file read and written again with
// nothing changed, also with every value written back as it was read, keeps its bytes,
// while values that are blank text still read back as they were written.
TEST_F(StreamTest, AReadAndAWriteWithNoChangeGiveTheSameBytes) {
    auto cases = kindCases();
    // Whitespace-only values are added to check that blank text inside a value is kept as content.
    cases.push_back({"blankLines", KyVariant("\n\n    \n  ")});
    cases.push_back({"blankTab", KyVariant(" \t ")});
    cases.push_back({"blankStrings", KyVariant(KyStringArray{"  ", "\n", "a"})});
    cases.push_back({"blankItems", KyVariant::collection({"\n  ", KyStringArray{" "}})});
    const QString p = path("stable.xml");
    TestFactory factory;
    auto shape = kyMake<TestShape>();
    // Whitespace-only strings and a nested default shape put blank text and objects inside an
    // object value as well.
    shape->name_ = "\n";
    shape->note_ = "  \n  ";
    shape->points_ = KyVariant::collection({1, KyVariant(kyMake<TestShape>())});
    {
        auto s = KyStreamXml::create(p, KyStreamIntf::ModeWrite);
        for (const auto& c : cases) s->valueWrite(c.key, c.value);
        s->objectWrite("shape", *shape);
        KyStreamContextExistingOrNewScope a(*s, "outer");
        KyStreamContextExistingOrNewScope b(*s, "inner");
        for (const auto& c : cases) s->valueWrite(c.key, c.value);
        s->commit();
    }
    const QByteArray written = fileBytes(p);
    // Three passes run in turn: no change, every value read and written back, then no change
    // again. Each pass must reproduce the first write's bytes exactly.
    for (const bool rewrite : {false, true, false}) {
        auto u = KyStreamXml::create(p, KyStreamIntf::ModeUpdate);
        // The factory is set so object values, such as "shape", can be recreated when they are
        // read back during the rewrite.
        u->objectFactorySet(&factory);
        if (rewrite) {
            // Each key is written back with the value just read, at the top level and then inside
            // outer/inner.
            for (const auto& key : u->valueKeysGet()) u->valueWrite(key, u->valueRead(key));
            KyStreamContextExistingScope a(*u, "outer");
            KyStreamContextExistingScope b(*u, "inner");
            for (const auto& key : u->valueKeysGet()) u->valueWrite(key, u->valueRead(key));
        }
        u->commit();
        ASSERT_EQ(fileBytes(p).toStdString(), written.toStdString())
            << (rewrite ? "values written back" : "no change");
    }
    auto s = KyStreamXml::create(p, KyStreamIntf::ModeRead);
    s->objectFactorySet(&factory);
    const auto read = s->objectRead("shape").query<TestShape>();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name_, "\n");
    EXPECT_EQ(read->note_, "  \n  ");
    KyStreamContextExistingScope a(*s, "outer");
    KyStreamContextExistingScope b(*s, "inner");
    ASSERT_TRUE(b.exists());
    for (const auto& c : cases) expectSame(s->valueRead(c.key), c.value, c.key);
}

// Files that earlier versions let grow by blank lines at every write (and whose string
// items they wrote back with a type) read as they were meant and are written back clean.
TEST_F(StreamTest, AFileGrownByBlankLinesReadsRightAndIsWrittenBackClean) {
    const QString p = path("grown.xml");
    // A file padded with blank lines between elements, whose string items carry an explicit type
    // attribute.
    fileWrite(p,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kystream version=\"1\">\n"
              "  <value key=\"layout\" type=\"uint32\">2</value>\n"
              "  <context name=\"dataFilters\">\n"
              "    \n    \n    \n  \n    \n    \n  \n    \n    \n"
              "  <value key=\"dataTagFilter\" type=\"string\">Appliance ID LIKE 'RM%'</value>\n"
              "    <value key=\"columns\" type=\"strings\">\n"
              "      \n      \n    \n      \n    \n      \n"
              "    <item type=\"string\">Time</item>\n"
              "      <item type=\"string\">Lux</item>\n"
              "    </value>\n"
              "    <context name=\"illuminance_charting\">\n"
              "      \n      \n    \n      \n    \n      \n"
              "    <value key=\"series\" type=\"collection\">\n"
              "        \n        \n        \n      \n        \n        \n      \n        \n"
              "        \n"
              "      <item type=\"int32\">1</item>\n"
              "        <item type=\"string\">lux</item>\n"
              "        <item type=\"collection\">\n"
              "          \n        \n        \n"
              "        <item type=\"double\">2.5</item>\n"
              "        </item>\n"
              "      </value>\n"
              "      <value key=\"blank\" type=\"string\">\n"
              "  </value>\n"
              "    </context>\n"
              "  </context>\n"
              "</kystream>\n");
    // The same data written fresh gives the clean layout the grown file must end up as.
    const QString clean = path("clean.xml");
    {
        auto s = KyStreamXml::create(clean, KyStreamIntf::ModeWrite);
        s->valueWrite("layout", 2u);
        KyStreamContextExistingOrNewScope filters(*s, "dataFilters");
        s->valueWrite("dataTagFilter", "Appliance ID LIKE 'RM%'");
        s->valueWrite("columns", KyStringArray{"Time", "Lux"});
        KyStreamContextExistingOrNewScope chart(*s, "illuminance_charting");
        s->valueWrite("series", KyVariant::collection({1, "lux", KyVariant::collection({2.5})}));
        s->valueWrite("blank", "\n  ");
        s->commit();
    }
    {
        auto u = KyStreamXml::create(p, KyStreamIntf::ModeUpdate);
        EXPECT_EQ(u->uintRead("layout", 0), 2u);
        KyStreamContextExistingScope filters(*u, "dataFilters");
        ASSERT_TRUE(filters.exists());
        EXPECT_EQ(u->stringRead("dataTagFilter"), "Appliance ID LIKE 'RM%'");
        EXPECT_EQ(u->valueRead("columns").asStringArray(), (KyStringArray{"Time", "Lux"}));
        KyStreamContextExistingScope chart(*u, "illuminance_charting");
        ASSERT_TRUE(chart.exists());
        expectSame(u->valueRead("series"),
                   KyVariant::collection({1, "lux", KyVariant::collection({2.5})}), "series");
        // The text between the value's tags, a newline and two spaces, is content rather than
        // layout, so it reads back unchanged.
        EXPECT_EQ(u->stringRead("blank"), "\n  ");
        // Committing with nothing changed rewrites the file in the clean layout.
        u->commit();
    }
    // The committed grown file must equal the freshly written one byte for byte.
    EXPECT_EQ(fileBytes(p).toStdString(), fileBytes(clean).toStdString());
}
