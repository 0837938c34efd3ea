/*
 * Checks the core value types: KyString hashing, printf-style formatting with positional
 * arguments, and number parsing; KyException message formatting; and KyVariant's empty, null,
 * collection, conversion and object-holding behaviour, including copies of a collection that share
 * items yet change apart across threads. Date-time text is checked too: KyDateTimeMsecsReader is
 * compared with KyDateTime::fromText, and KyDateTime's reading and writing with Qt's own parsing
 * and formatting. Most tests are tables of cases, and each streams the failing case's text into
 * its message.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kycore/KyDateTime.h"
#include "kycore/KyDateTimeMsecsReader.h"
#include "kycore/KyException.h"
#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

// The expected values are 64-bit FNV-1a over the UTF-16LE bytes, so the empty string gives the FNV
// offset basis, and ü is hashed as one UTF-16 unit, not as its two UTF-8 bytes.
TEST(KyString, HashIsFnv1a64OverUtf16le) {
    struct Case {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325ULL},
        {"a", 0x089be207b544f1e4ULL},
        {"Logger", 0x2115a28ae8805591ULL},
        {"\xc3\xbc", 0x0a964007b6f328c1ULL},  // ü
    };
    for (const auto& c : cases) EXPECT_EQ(KyString(c.text).hashGet(), c.hash) << c.text;
}

TEST(KyString, Format) {
    struct Case {
        KyString got;
        const char* want;
    } cases[] = {
        {KyString::format("%1$slocale/;%1$smodules/locale/", "/opt/t/"),
         "/opt/t/locale/;/opt/t/modules/locale/"},
        {KyString::format("%2$s %1$s", "world", "hello"), "hello world"},
        {KyString::format("%s=%d", "n", 42), "n=42"},
        {KyString::format("Branch %d", 3), "Branch 3"},
        {KyString::format("%05d|%-3s|%3s", 42, "a", "b"), "00042|a  |  b"},
        {KyString::format("100%% %s", "done"), "100% done"},
        {KyString::format("%2$d-%1$d", 1, 2), "2-1"},
        {KyString::format("%s and %s", "one"), "one and %s"},
        {KyString::format("%d", (long long)1 << 40), "1099511627776"},
        {KyString::format("%.2f", 2.5), "2.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got.qt(), QString::fromUtf8(c.want));
}

TEST(KyString, NumbersAndCompare) {
    // Surrounding spaces are ignored, but text that is not a number, or empty text, throws instead
    // of giving 0.
    EXPECT_EQ(KyString(" 42 ").toInt64(), 42);
    EXPECT_DOUBLE_EQ(KyString("2.5").toDouble(), 2.5);
    EXPECT_THROW(KyString("abc").toInt64(), KyException);
    EXPECT_THROW(KyString("").toDouble(), KyException);
    EXPECT_EQ(KyString("abc").compare("abc"), 0);
    EXPECT_NE(KyString("abc").compare("ABC"), 0);
    // The second argument makes the comparison ignore case.
    EXPECT_EQ(KyString("abc").compare("ABC", true), 0);
}

TEST(KyException, FormatsUpToTwoArguments) {
    EXPECT_STREQ(KyException("Tag '%s' could not be found", "x").what(),
                 "Tag 'x' could not be found");
    EXPECT_STREQ(KyException("%s of %d", "a", 2).what(), "a of 2");
}

TEST(KyVariant, EmptyNullAndCollections) {
    KyVariant e;
    EXPECT_TRUE(e.isEmpty());
    // KyVariant::null is both empty and null, whereas an empty collection is not null and does not
    // equal null.
    EXPECT_TRUE(KyVariant::null.isEmpty());
    EXPECT_TRUE(KyVariant::null.isNull());
    KyVariant emptyColl = KyVariant::collection();
    EXPECT_FALSE(emptyColl.isNull());
    EXPECT_FALSE(emptyColl == KyVariant::null);

    KyVariant c;
    // append returns the variant, so calls chain, and appending a collection adds it as one nested
    // item.
    c.append(1).append(KyVariant::collection({2, 3}));
    ASSERT_EQ(c.count(), 2u);  // a collection stays one item
    EXPECT_EQ(c.item(1).count(), 2u);
    c.insert(0, "id");
    EXPECT_EQ(c.item(0).asString(), "id");
    // After the insert the valid positions are 0 to 2.
    EXPECT_THROW(c.item(3), KyException);

    int sum = 0;
    for (const auto& i : KyVariant::collection({4, 5}).items()) sum += i.asInt32();
    EXPECT_EQ(sum, 9);  // iterating a temporary's items is safe

    // + joins the items of two collections: 2 + 1 gives 3.
    KyVariant joined = KyVariant::collection({1, 2}) + KyVariant::collection({3});
    EXPECT_EQ(joined.count(), 3u);
    // | on unsigned values combines bits: 1 | 4 = 5.
    EXPECT_EQ((KyVariant(uint32_t(1)) | KyVariant(uint32_t(4))).asUInt32(), 5u);
}

// Copies of a collection share their items, yet each change stays with the
// copy it was made to: appending, inserting, taking the items, and a
// collection appended to itself; also with copies changed on other threads.
TEST(KyVariant, CopiesOfACollectionChangeApart) {
    const KyVariant base = KyVariant::collection({1, "two"});
    KyVariant appended = base, inserted = base, taken = base;
    appended.append(3);
    inserted.insert(0, 0);
    // Taking the items out of taken by move leaves the items base shares untouched, as the next
    // checks show.
    const std::vector<KyVariant> items = std::move(taken).items();
    EXPECT_EQ(base, KyVariant::collection({1, "two"}));
    EXPECT_EQ(appended, KyVariant::collection({1, "two", 3}));
    EXPECT_EQ(inserted, KyVariant::collection({0, 1, "two"}));
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(base.count(), 2u);

    KyVariant self = base;
    // A collection appended to itself gets the collection as it was before the append, so the new
    // item equals base; item(0) is then still 1.
    self.append(self);
    self.append(self.item(0));
    EXPECT_EQ(self, KyVariant::collection({1, "two", base, 1}));

    // Each thread changes its own copy while the others read theirs.
    constexpr int kThreads = 4, kAppends = 2000;
    std::vector<std::thread> threads;
    std::vector<size_t> counts(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&counts, t, copy = base]() mutable {
            for (int i = 0; i < kAppends; ++i) copy.append(i);
            counts[size_t(t)] = copy.count();
        });
    // The main thread keeps reading base while the threads append to their copies.
    for (int i = 0; i < kAppends; ++i) EXPECT_EQ(base.item(1).asString(), "two");
    for (auto& th : threads) th.join();
    // Each copy ends with base's 2 items plus its 2000 appends, 2002 in all.
    for (size_t n : counts) EXPECT_EQ(n, size_t(2 + kAppends));
    EXPECT_EQ(base.count(), 2u);
}

TEST(KyVariant, Conversions) {
    EXPECT_EQ(KyVariant().asString(), "");
    EXPECT_EQ(KyVariant::null.asString(), "");
    EXPECT_EQ(KyVariant("12").asInt64(), 12);
    EXPECT_THROW(KyVariant("twelve").asInt64(), KyException);
    EXPECT_THROW(KyVariant("x").asDouble(), KyException);
    // Unreadable text, or a number, gives an invalid date-time rather than throwing, unlike
    // asInt64.
    EXPECT_FALSE(KyVariant("not a date").asDateTime().isValid());
    EXPECT_FALSE(KyVariant(5).asDateTime().isValid());
    EXPECT_TRUE(KyVariant("2024-03-05 07:08:09.123").asDateTime().isValid());
    // Integers of different types compare by value, so int32 -1 does not equal the all-ones
    // uint64.
    EXPECT_TRUE(KyVariant(int32_t(5)) == KyVariant(uint64_t(5)));
    EXPECT_FALSE(KyVariant(int32_t(-1)) == KyVariant(uint64_t(~0ULL)));
}

namespace {
struct Obj : KyBaseIntf {
    int v;
    explicit Obj(int x) : v(x) {}
    // Equality of held objects is decided here: an object equals only another Obj with the same v.
    bool isEqual(const KyBaseIntf* o) const override {
        auto* p = dynamic_cast<const Obj*>(o);
        return p && p->v == v;
    }
};
}  // namespace

TEST(KyVariant, ObjectsAndWeakReferences) {
    KyVariant weak;
    {
        auto a = kyMake<Obj>(7);
        KyVariant va(a), vb(kyMake<Obj>(7));
        EXPECT_TRUE(va == vb);  // the object decides equality
        // The weak variant does not keep the object alive; once a and va leave the scope it reads
        // as empty.
        weak = KyVariant::weak(a.get());
        EXPECT_FALSE(weak.isEmpty());
        EXPECT_EQ(weak.asIntf<Obj>()->v, 7);
    }
    EXPECT_TRUE(weak.isEmpty());
    EXPECT_FALSE(weak.asObject());
    // For a dead weak reference, asObject gives an empty result, while asExistingObject throws.
    EXPECT_THROW(weak.asExistingObject(), KyException);
}

// The chart's reader gives the exact way's number, also around both clock changes of a zone
// with summer time (read in order, as a chart reads them), and leaves the skipped hour and
// other forms to the exact way.
TEST(KyDateTimeMsecsReader, AsTheExactWay) {
    const QByteArray zone = qgetenv("TZ");
    // A POSIX TZ rule with summer time from the last Sunday of March to the last Sunday of
    // October, so the 2024 dates below are the change days.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    KyDateTimeMsecsReader reader;
    int read = 0;
    for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27), QDate(2024, 7, 1)}) {
        // Steps of 7 minutes over the first six hours reach every hour, the skipped and the
        // repeated one included, with varying minutes.
        for (int minutes = 0; minutes < 6 * 60; minutes += 7) {
            const QString text =
                QString("%1 %2:%3:05.250")
                    .arg(day.toString("yyyy-MM-dd"))
                    .arg(minutes / 60, 2, 10, QChar('0'))
                    .arg(minutes % 60, 2, 10, QChar('0'));
            const QByteArray utf8 = text.toUtf8();
            const std::optional<qint64> ms = reader.read(utf8.constData(), utf8.size());
            // The skipped hour; the repeated one reads as one of its two times, as Qt does.
            const bool skippedHour = minutes / 60 == 2 && day.month() == 3;
            EXPECT_EQ(ms.has_value(), !skippedHour) << text.toStdString();
            if (!ms) continue;
            ++read;
            EXPECT_EQ(*ms, KyDateTime::fromText(text).qt().toMSecsSinceEpoch()) << text.toStdString();
        }
    }
    // 3 days of 52 steps is 156 texts; minus the 8 in the skipped hour, 148 are read.
    EXPECT_GT(read, 100);
    for (const char* text : {"2024-03-05", "2024-03-05 07:08"}) {
        const auto ms = reader.read(text, qsizetype(strlen(text)));
        ASSERT_TRUE(ms) << text;
        EXPECT_EQ(*ms, KyDateTime::fromText(text).qt().toMSecsSinceEpoch()) << text;
    }
    // A 'T' separator, a leading space, an impossible date, hour 24, trailing junk or empty text
    // each give no value from the reader.
    for (const char* text : {"2024-03-05T07:08:09", " 2024-03-05 07:08", "2023-02-29",
                             "2024-03-05 24:00:00", "2024-03-05 07:08:09.12x", ""})
        EXPECT_FALSE(reader.read(text, qsizetype(strlen(text)))) << text;
    // Restores the zone the process had, unsetting TZ if it was not set before.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
}

TEST(KyDateTime, TextAndDays) {
    KyDateTime d = KyDateTime::fromText("2024-03-05 07:08:09.123");
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.textGet(), "2024-03-05 07:08:09.123");
    // A TDateTime of 0 is midnight on 1899-12-30, and converting there and back keeps the
    // milliseconds.
    EXPECT_EQ(KyDateTime::fromTDateTime(0).textGet(), "1899-12-30 00:00:00.000");
    EXPECT_EQ(KyDateTime::fromTDateTime(d.toTDateTime()).textGet(), d.textGet());
    // Each accepted form reads as the format parser reads it; other texts are no date-time.
    for (const char* text : {"2024-03-05", "2024-03-05 07:08", "2024-03-05T07:08:09",
                             " 2024-12-31 23:59:59.999 ", "2000-02-29 00:00:00.000"}) {
        // Builds the expected value the way Qt reads it: trimmed, 'T' replaced by a space, then
        // parsed with the first format that fits, longest first.
        const QString t = QString::fromLatin1(text).trimmed().replace('T', ' ');
        QDateTime byQt;
        for (const char* f :
             {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"})
            if (!byQt.isValid()) byQt = QDateTime::fromString(t, QString::fromLatin1(f));
        ASSERT_TRUE(byQt.isValid()) << text;
        EXPECT_EQ(KyDateTime::fromText(text).textGet(), KyDateTime(byQt).textGet()) << text;
    }
    for (const char* text : {"2023-02-29", "2024-13-01 00:00", "2024-03-05 24:00:00",
                             "2024-03-05 07:08:09.12x", "20240305", ""})
        EXPECT_FALSE(KyDateTime::fromText(text).isValid()) << text;
    // The written form is Qt's, also at the ends of the years written directly and past them.
    for (const QDateTime& dt :
         {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(999, 7, 4), QTime(9, 5, 3, 7)),
          QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
          QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC),
          QDateTime(QDate(10000, 1, 1), QTime(0, 0)), QDateTime(QDate(-5, 6, 7), QTime(8, 9))})
        EXPECT_EQ(KyDateTime(dt).textGet().qt(), dt.toString("yyyy-MM-dd HH:mm:ss.zzz"))
            << dt.toString().toStdString();
    // A default KyDateTime is invalid and writes as empty text.
    EXPECT_EQ(KyDateTime().textGet(), "");
    // 90061 seconds is 1 day, 1 hour, 1 minute and 1 second, each written without padding.
    EXPECT_EQ(KyTimeSpan(90061).format("%D %H:%M:%S"), "1 1:1:1");
    // 1209600 seconds is 14 days, which %E writes as 2, the number of 7-day weeks in it.
    EXPECT_EQ(KyTimeSpan(1209600).format("%E"), "2");
}
