// Readings follow the commands: working modes, the trimming countdown and its
// end, resets, the outdoor background, power cycles; and they are seeded.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/families/TrovikFamilies.h"
#include "tests/devsim/SimWire.h"
#include "tools/devsim/lib/KySimDeviceMU01.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

// Each test drives a simulated meter through a simwire::Line. It moves the line's clock forward by
// set milliseconds, sends numbered or named requests, and unwraps the replies into records whose
// fields are checked. The step tables pair an optional mode command with the mode, live class,
// countdown and compensation expected after it, and because each step's advanceMs adds to the
// clock, every row depends on the rows before it. Readings are mostly checked against one another
// (min ≤ value ≤ max, value = original − background) rather than against fixed numbers. rec, num
// and text unwrap a reply into a record, a number field, or one element of a text-array field.
KyIntfPtr<KyRpcRecord> rec(const KyVariant& v) {
    return v.asIntf<KyRpcRecord>();
}
double num(const KyIntfPtr<KyRpcRecord>& r, const char* field) {
    return r->fieldGet(field).asDouble();
}
KyString text(const KyIntfPtr<KyRpcRecord>& r, const char* field, size_t i) {
    return r->fieldGet(field).asStringArray().at(i);
}

// One step of a light meter's life: wait, maybe command a mode, then look.
struct Step {
    // Time added to the clock before the step's command and checks, counted from the previous
    // step.
    int64_t advanceMs;
    int64_t setMode;  // -1: no command
    uint32_t mode;    // reported working mode afterwards
    const char* liveClass;
    // Seconds left of the background measurement, 0 when none is running. For example, 0x13 set at
    // t=0 reads 10, reads 6 after 4000 ms, and reads 0 with compensation 6000 ms later.
    unsigned eta;
    bool compensated;  // the reading is the original minus a known background
};

}  // namespace

// From the rows, the low nibble picks the quantity (3 is cd/m², the rest lx) and the high nibble
// the modifier (1 trimming, 2 autonomous, 0 normal). At t=13000, three seconds after trimming
// ended, the meter has dropped back to 0x03 by itself.
TEST(Behaviour, Rm5kTrimmingCountsDownThenCompensates) {
    const Step steps[] = {
        {0, -1, 0x02, "RM5K_Data", 0, false},
        {0, 0x13, 0x13, "RM5K_Data", 10, false},  // luminance, trimming starts
        {4000, -1, 0x13, "RM5K_Data", 6, false},
        {6000, -1, 0x13, "RM5K_Data", 0, true},     // done: compensated readings at 0
        {3000, -1, 0x03, "RM5K_Data", 0, true},     // left trimming by itself
        {1000, 0x23, 0x23, "RM5K_Data", 0, true},   // autonomous keeps the background
        {1000, 0x02, 0x02, "RM5K_Data", 0, false},  // another quantity forgets it
        {0, 0x12, 0x12, "RM5K_Data", 10, false},
        {2000, 0x02, 0x02, "RM5K_Data", 0, false},  // normal mode aborts trimming
        {20000, -1, 0x02, "RM5K_Data", 0, false},
    };
    simwire::Line line("rm5k", 10);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        line.clock->advance(s.advanceMs);
        // A negative setMode means no command, so only the clock moves in that step.
        if (s.setMode >= 0) {
            auto r = line.exchange(KyRpcRequest::numbered(
                kReqRm5kModeSet, KyVariant::collection({uint32_t(s.setMode)})));
            ASSERT_TRUE(r.answer.isOk());
        }
        EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqRm5kModeGet)).asUInt32(), s.mode);
        auto live = rec(line.value(KyRpcRequest::numbered(kReqRm5kLiveGet)));
        ASSERT_TRUE(live);
        EXPECT_EQ(live->classNameGet(), KyString(s.liveClass));
        // The record splits the mode into opmode and opmodeModifier, so OR-ing them must give back
        // the full code.
        EXPECT_EQ(live->fieldGet("opmode").asUInt32() | live->fieldGet("opmodeModifier").asUInt32(),
                  s.mode);
        EXPECT_EQ(live->fieldGet("bgndEta").asUInt32(), s.eta);
        // Element 3 of valStrMulti carries the unit, which follows the quantity nibble of the
        // mode.
        EXPECT_EQ(text(live, "valStrMulti", 3), KyString((s.mode & 0x0F) == 3 ? "cd/m²" : "lx"));
        const double val = num(live, "val"), org = num(live, "valOrg"), bgnd = num(live, "valBgnd");
        if (s.compensated) {
            EXPECT_GT(bgnd, 0);
            EXPECT_NEAR(val, org - bgnd, 1e-9);
        } else {
            // Without compensation the value is the original itself, so an exact comparison holds.
            EXPECT_EQ(val, org);
        }
    }
}

// Trimming is mode 4 with its own live class. 9500 ms into its 10 s, eta still reads 1, so the
// countdown rounds a remaining half second up. 3000 ms after it ends, the mode returns to 2 and
// GRY01_Data comes back, keeping the background.
TEST(Behaviour, GryTrimmingSwitchesTheLiveClassAndReturnsToNormal) {
    const Step steps[] = {
        {0, -1, 2, "GRY01_Data", 0, false},          {0, 4, 4, "GRY01_DataWoBgnd", 10, false},
        {9500, -1, 4, "GRY01_DataWoBgnd", 1, false}, {500, -1, 4, "GRY01_DataWoBgnd", 0, true},
        {3000, -1, 2, "GRY01_Data", 0, true},        {0, 3, 3, "GRY01_Data", 0, true},
        {0, 4, 4, "GRY01_DataWoBgnd", 10, false},    {1000, 2, 2, "GRY01_Data", 0, false},
    };
    simwire::Line line("gry01", 40001);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        line.clock->advance(s.advanceMs);
        if (s.setMode >= 0) {
            auto r = line.exchange(KyRpcRequest::numbered(
                kReqGryMuModeSet, KyVariant::collection({uint32_t(s.setMode)})));
            ASSERT_TRUE(r.answer.isOk());
        }
        EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqGryMuModeGet)).asUInt32(), s.mode);
        auto live = rec(line.value(KyRpcRequest::numbered(kReqGryMuLiveGet)));
        ASSERT_TRUE(live);
        EXPECT_EQ(live->classNameGet(), KyString(s.liveClass));
        // Only the trimming record carries eta and the background fields, so the other modes are
        // checked by plausibility alone.
        if (s.mode == 4) {
            EXPECT_EQ(live->fieldGet("eta").asUInt32(), s.eta);
            const double lux = num(live, "lux"), org = num(live, "luxOrg");
            if (s.compensated) {
                EXPECT_NEAR(lux, org - num(live, "luxBgnd"), 1e-9);
            } else {
                EXPECT_EQ(lux, org);
            }
        } else {
            // Illuminance and luminance together; the luminance follows the light.
            EXPECT_GT(num(live, "lux"), 0);
            EXPECT_GT(num(live, "cdm"), 0);
            EXPECT_LT(num(live, "cdm"), num(live, "lux"));
        }
    }
}

TEST(Behaviour, MuModesAndPlausibleMicroclimate) {
    simwire::Line line("mu01", 4);
    EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqGryMuModeGet)).asUInt32(), 2u);
    ASSERT_TRUE(line.exchange(KyRpcRequest::numbered(kReqGryMuModeSet, KyVariant::collection({3u})))
                    .answer.isOk());
    EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqGryMuModeGet)).asUInt32(), 3u);
    // Twenty readings 30 s apart cover ten minutes of simulated drift.
    for (int i = 0; i < 20; ++i) {
        line.clock->advance(30000);
        auto m = rec(line.value(KyRpcRequest::numbered(kReqGryMuLiveGet)));
        ASSERT_TRUE(m);
        const double tA = num(m, "tA"), tD = num(m, "tD"), tW = num(m, "tW"), tG = num(m, "tG");
        // Dew point below wet bulb, which is at most the air temperature, and globe and radiant
        // temperatures above it: the ordering any plausible indoor reading must keep.
        EXPECT_LT(tD, tW);
        EXPECT_LE(tW, tA);
        EXPECT_GT(tG, tA);
        EXPECT_GT(num(m, "tR"), tA);
        EXPECT_GT(num(m, "rH"), 0);
        EXPECT_LE(num(m, "rH"), 100);
        EXPECT_GT(num(m, "p"), 90);
        EXPECT_GE(num(m, "u"), 0);
    }
}

// Water vapour in g/m³ from the Magnus saturation pressure over water.
static double absoluteHumidityOf(double tA, double rH) {
    // At tA=20 this gives about 6.112·e^(352.4/263.12) ≈ 23.3 hPa. With rH=50,
    // 2.1674·23.3·50/293.15 ≈ 8.62 g/m³.
    const double es = 6.112 * std::exp(17.62 * tA / (243.12 + tA));  // hPa
    return 2.1674 * es * rH / (273.15 + tA);
}

TEST(Behaviour, MuReportsAbsoluteHumidityAsWAndAirVelocityAsU) {
    // The independent formula and the simulator's own function must both land near 8.62 for 20 °C
    // and 50 %.
    for (double w : {absoluteHumidityOf(20, 50), KySimDeviceMU01::absoluteHumidity(20, 50)}) {
        EXPECT_GT(w, 8.5);
        EXPECT_LT(w, 8.7);
    }
    // The twelve quantities as texts and numbers, and the time stamp.
    std::set<std::string> fields;
    // The comparison is against the exact set, so a live record with a field missing or added
    // fails.
    for (const QString& f :
         QStringLiteral("tAstrMulti rHstrMulti tDstrMulti tWstrMulti tGstrMulti wBgtStrMulti "
                        "wBgtsStrMulti tRstrMulti t0strMulti wStrMulti uStrMulti pStrMulti "
                        "tA rH tD tW tG wBgt wBgts tR t0 w u p ts")
             .split(' '))
        fields.insert(f.toStdString());
    for (uint64_t seed : {1u, 7u, 42u, 2026u, 99991u}) {
        auto clock = std::make_shared<KySimClock>(true);
        KySimDeviceMU01 mu(4004, seed, clock);
        // The steps add up, so readings are taken at 0 s, 30 s, 630 s and 11430 s.
        for (int64_t stepMs : {0, 30000, 600000, 3 * 3600000}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " +" << stepMs << " ms");
            clock->advance(stepMs);
            auto r = rec(mu.liveRecordMake());
            ASSERT_TRUE(r);
            std::set<std::string> names;
            for (const auto& [name, value] : r->fieldsGet()) names.insert(name.toStdString());
            EXPECT_EQ(names, fields);
            // w must match the Magnus value for the record's own tA and rH, so the simulator keeps
            // humidity and temperature consistent.
            EXPECT_NEAR(num(r, "w"), absoluteHumidityOf(num(r, "tA"), num(r, "rH")), 0.05);
            EXPECT_GE(num(r, "u"), 0.01);
            EXPECT_LE(num(r, "u"), 2.0);
            EXPECT_EQ(text(r, "wStrMulti", 1).qt(), QStringLiteral("g/m³"));
            EXPECT_EQ(text(r, "uStrMulti", 1).qt(), "m/s");
            // Element 0 of a multi-text is the value as text, and element 1 is its unit.
            EXPECT_NEAR(text(r, "wStrMulti", 0).qt().toDouble(), num(r, "w"), 0.01);
            EXPECT_NEAR(text(r, "uStrMulti", 0).qt().toDouble(), num(r, "u"), 0.01);
        }
    }
}

TEST(Behaviour, TqIdleThenMeasuringAndResetsRestartExtremes) {
    for (const char* family : {"tq470f", "tq472z"}) {
        SCOPED_TRACE(family);
        simwire::Line line(family, 0);
        // Each family's main quantity and its Min and Max fields share this prefix.
        const char* main = std::string(family) == "tq470f" ? "e" : "b0";
        const std::string minF = std::string(main) + "Min", maxF = std::string(main) + "Max";
        auto live = [&] { return rec(line.value(KyRpcRequest::numbered(kReqQ47LiveGet))); };
        EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqQ47ModeGet)).asUInt32(), 1u);
        line.clock->advance(3000);
        // The meter starts in mode 1 and reports mode 2 once 3000 ms have passed.
        EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqQ47ModeGet)).asUInt32(), 2u);
        for (int i = 0; i < 10; ++i) {
            line.clock->advance(5000);
            auto r = live();
            EXPECT_LE(num(r, minF.c_str()), num(r, main));
            EXPECT_GE(num(r, maxF.c_str()), num(r, main));
        }
        // 3000 + 10·5000 = 53000 ms reads 53, so duration counts whole seconds from the start of
        // the line.
        EXPECT_EQ(live()->fieldGet("duration").asUInt32(), 53u);
        ASSERT_TRUE(line.exchange(KyRpcRequest::named(kReqMeasurementsReset)).answer.isOk());
        auto r = live();
        // After a reset the duration starts again at 0, and min and max both equal the current
        // value.
        EXPECT_EQ(r->fieldGet("duration").asUInt32(), 0u);
        EXPECT_EQ(num(r, minF.c_str()), num(r, main));
        EXPECT_EQ(num(r, maxF.c_str()), num(r, main));
        line.clock->advance(2500);
        // 2500 ms after the reset reads 2, so duration drops the partial second.
        EXPECT_EQ(live()->fieldGet("duration").asUInt32(), 2u);
    }
}

TEST(Behaviour, Tq472OutdoorBackground) {
    simwire::Line line("tq472z", 32002);
    auto live = [&] { return rec(line.value(KyRpcRequest::numbered(kReqQ47LiveGet))); };
    auto r = live();
    // Before a save there is no outdoor value, so the ratio text and the unit of the outdoor
    // multi-text are empty.
    EXPECT_FALSE(r->fieldGet("hasOutdoors").asBool());
    EXPECT_EQ(r->fieldGet("attStr").asString(), KyString(""));
    EXPECT_EQ(text(r, "bOutdoorsStrMulti", 1), KyString(""));
    ASSERT_TRUE(line.exchange(KyRpcRequest::named(kReqOutdoorsSave)).answer.isOk());
    line.clock->advance(60000);
    r = live();
    EXPECT_TRUE(r->fieldGet("hasOutdoors").asBool());
    // att is the current b0 divided by the saved outdoor value.
    EXPECT_NEAR(num(r, "att"), num(r, "b0") / num(r, "bOutdoors"), 1e-9);
    EXPECT_FALSE(r->fieldGet("attStr").asString().isEmpty());
    EXPECT_GE(num(r, "attMax"), num(r, "att"));
    ASSERT_TRUE(line.exchange(KyRpcRequest::named(kReqOutdoorsReset)).answer.isOk());
    r = live();
    EXPECT_FALSE(r->fieldGet("hasOutdoors").asBool());
    // After the outdoor reset the ratio reads 0 again.
    EXPECT_EQ(num(r, "att"), 0);
}

TEST(Behaviour, PowerCycleRestoresTheSwitchOnState) {
    simwire::Line line("rm5k", 10);
    ASSERT_TRUE(
        line.exchange(KyRpcRequest::numbered(kReqRm5kModeSet, KyVariant::collection({0x13u})))
            .answer.isOk());
    // The address is changed before the cycle, so kAddrNew afterwards shows the cycle restores the
    // address as well as the mode.
    line.device->addressSet(9);
    line.device->powerCycle();
    EXPECT_EQ(line.device->addressGet(), kAddrNew);
    EXPECT_EQ(line.value(KyRpcRequest::numbered(kReqRm5kModeGet)).asUInt32(), 0x02u);
}

TEST(Behaviour, BatteryRunsDownSlowly) {
    simwire::Line line("gry01", 1);
    auto level = [&] {
        return rec(line.value(KyRpcRequest::numbered(kReqPowerStatus)))
            ->fieldGet("level")
            .asUInt32();
    };
    // The starting level depends on the device and is only required to lie between 55 and 100.
    unsigned start = level();
    EXPECT_GE(start, 55u);
    EXPECT_LE(start, 100u);
    line.clock->advance(60LL * 60 * 1000);
    EXPECT_LT(level(), start);
    // A further thousand hours must drain the battery to exactly 0, with no wrap in the unsigned
    // level.
    line.clock->advance(1000LL * 60 * 60 * 1000);
    EXPECT_EQ(level(), 0u);
}

TEST(Behaviour, ReadingsAreSeeded) {
    auto reading = [](uint32_t serial) {
        // The third argument is the serial. The readings are taken at the same clock time, so only
        // the serial differs between calls.
        simwire::Line line("tq470f", 32001, serial);
        line.clock->advance(12345);
        return rec(line.value(KyRpcRequest::numbered(kReqQ47LiveGet)))->fieldGet("e").asDouble();
    };
    EXPECT_EQ(reading(1001), reading(1001));
    EXPECT_NE(reading(1001), reading(1002));
}

TEST(Behaviour, LiveClassOverrideLetsTestsMeetAnUnknownClass) {
    simwire::Line line("gry01", 1);
    line.device->liveClassOverrideSet("GRY01_DataFuture");
    EXPECT_EQ(rec(line.value(KyRpcRequest::numbered(kReqGryMuLiveGet)))->classNameGet(),
              KyString("GRY01_DataFuture"));
    // An empty override brings back the class the device reports on its own.
    line.device->liveClassOverrideSet("");
    EXPECT_EQ(rec(line.value(KyRpcRequest::numbered(kReqGryMuLiveGet)))->classNameGet(),
              KyString("GRY01_Data"));
}
