// The meters' logic fed with the answers of the simulated instruments: what
// each answer does to the working mode, the view mode, the live source and
// the data table, in the order the module has to carry it out, and what a
// save of the live reading writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <utility>

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyWorkspace.h"
#include "kycore/KyClassInfo.h"
#include "plugins/gry01_plg/logic/KyMeterLogicGry.h"
#include "plugins/mu01_plg/logic/KyMeterLogicMu.h"
#include "plugins/rm5k_plg/logic/KyMeterLogicRM5K.h"
#include "plugins/tq470f_plg/logic/KyMeterLogicTQ470F.h"
#include "plugins/tq472z_plg/logic/KyMeterLogicTQ472Z.h"
#include "tests/families/FamilyAnswers.h"

using namespace TrovikEvents;
using familiestest::FamilyAnswers;

namespace {

using Obj = KyIntfPtr<KyReflectedClassIntf>;
using Log = std::vector<std::string>;
using Creator = std::unique_ptr<KyMeterLogic> (*)(KyMeterLogic::Host&);

// The module's side: what the logic told it to do, in order.
class Host : public KyMeterLogic::Host {
public:
    // Logs "place" or "empty" depending on whether obj is null, and keeps obj as the live source.
    void liveSourceObjectSet(const Obj& obj) override {
        log.push_back(obj ? "place" : "empty");
        live = obj;
    }
    // Logs the new class name, so a change of reading class can be seen in the log.
    void liveSourceReplace(const Obj& obj) override {
        log.push_back("source " + obj->classInfoGet().nameGet().toStdString());
        live = obj;
    }
    void localTagsRebuild() override { log.push_back("tags"); }
    void opmodeAnnounce() override { log.push_back("opmode"); }
    void viewModeAnnounce() override { log.push_back("view"); }
    void liveClassAnnounce() override { log.push_back("class"); }
    // Tests set node to false to make the logic act as if its node were gone.
    bool hasNode() const override { return node; }
    // Returns the log and clears it, so each step is checked only against its own effects.
    Log take() { return std::exchange(log, {}); }

    Log log;
    Obj live;
    bool node = true;
};

// Maps a family to its logic's factory. Any other name, such as "mu01", falls through to the Mu
// logic.
Creator creatorOf(const std::string& family) {
    if (family == "rm5k") return &KyMeterLogicRM5K::create;
    if (family == "gry01") return &KyMeterLogicGry::create;
    if (family == "tq470f") return &KyMeterLogicTQ470F::create;
    if (family == "tq472z") return &KyMeterLogicTQ472Z::create;
    return &KyMeterLogicMu::create;
}

class MeterLogicTest : public ::testing::Test {
protected:
    // The workspace loads the core script once for the whole suite. It has to exist before any
    // answers are read, because their data objects are that script's classes.
    static void SetUpTestSuite() {
        ws_ = new KyWorkspace(QCoreApplication::applicationDirPath() + "/kys/trovik.ckyse");
    }
    static void TearDownTestSuite() {
        delete ws_;
        ws_ = nullptr;
    }
    // The family's logic on the test's host, with the family's captured answers.
    void make(const char* family) {
        // Every make() gives new answers and new logic. host_ is not reset, so its live source
        // carries over from the scene before.
        answers_ = std::make_unique<FamilyAnswers>(family);
        logic_ = creatorOf(family)(host_);
    }
    // The answer under that name, as the module hands it on.
    void answer(const char* name) {
        // Passes the captured request and response exactly as the module would.
        logic_->responseInterpret(answers_->requestOf(name), answers_->responseOf(name));
    }
    Obj reading(const char* name) const {
        // FamilyAnswers reads each answer only once, so this returns the same object every time.
        // That lets the tests compare live sources as pointers.
        return answers_->valueOf(name).asIntf<KyReflectedClassIntf>();
    }
    // [statement, values] of a save of the live reading into the logic's table.
    KyVariant saved() const {
        // Asks the script for the statement and bound values that saving the live reading into the
        // logic's current table would produce.
        return ws_->script()->call("tvdbDataSaveQryConstruct", logic_->dtableNameGet(), host_.live);
    }

    static KyWorkspace* ws_;
    Host host_;
    std::unique_ptr<FamilyAnswers> answers_;
    std::unique_ptr<KyMeterLogic> logic_;
};
KyWorkspace* MeterLogicTest::ws_ = nullptr;

// One step of a family's scene: an answer (or, without one, the view mode
// the views ask for), what the module is told to do, and the state after it.
struct Step {
    // When answer is null, the step sets viewMode through viewModeSet instead.
    const char* answer;
    uint32_t viewMode;
    Log effects;
    uint32_t opmode;
    const char* table;
    // Compared by identity with the reading of that answer, as returned by reading().
    const char* live;  // the answer whose reading the source holds; null: none
};
struct Scene {
    const char* family;
    std::vector<Step> steps;
};

// The effects of a new mode when the tags stay the same: the live source is emptied and the mode
// announced.
const Log kModeNew = {"empty", "opmode"};

}  // namespace

TEST_F(MeterLogicTest, AnswersSetTheModesTheLiveSourceAndTheTable) {
    // In rm5k a reading's own mode is taken first. For example, "live 0x03" after 0x12 switches
    // the table to luminance and rebuilds the tags, and a repeated "mode 0x12" does nothing. In
    // gry01, by contrast, "live 2" leaves the mode at 0.
    const Scene scenes[] = {
        {"rm5k",
         {
             // A reading's mode is taken first; a new kind rebuilds the tags.
             {"live 0x02",
              0,
              {"tags", "empty", "opmode", "place"},
              0x02,
              "illuminance",
              "live 0x02"},
             {"live 0x12", 0, {"empty", "opmode", "place"}, 0x12, "illuminance", "live 0x12"},
             {"live 0x03", 0, {"tags", "empty", "opmode", "place"}, 0x03, "luminance", "live 0x03"},
             {"live 0x03", 0, {"place"}, 0x03, "luminance", "live 0x03"},
             {"mode 0x12", 0, {"tags", "empty", "opmode"}, 0x12, "illuminance", nullptr},
             {"mode 0x12", 0, {}, 0x12, "illuminance", nullptr},
         }},
        {"gry01",
         {
             {"live 2", 0, {"place"}, 0, "illuminance", "live 2"},
             {"mode 4", 0, kModeNew, 4, "illuminance", nullptr},
             // Trimming readings come in a class of their own, as illuminance.
             {nullptr, 1, {"tags", "view"}, 4, "luminance", nullptr},
             {"live 4",
              0,
              {"source GRY01_DataWoBgnd", "tags", "view", "class"},
              4,
              "illuminance",
              "live 4"},
             {nullptr, 1, {"tags", "view"}, 4, "luminance", "live 4"},
             {"live 2", 1, {"source GRY01_Data", "class"}, 4, "luminance", "live 2"},
             {"mode 3", 1, kModeNew, 3, "luminance", nullptr},
         }},
        {"tq470f",
         {
             {"mode 1", 0, kModeNew, 1, "electrostatic", nullptr},
             {"mode 2", 0, kModeNew, 2, "electrostatic", nullptr},
             {"live", 0, {"place"}, 2, "electrostatic", "live"},
         }},
        {"tq472z",
         {
             {"mode 2", 0, kModeNew, 2, "magnetic_const", nullptr},
             {"live", 0, {"place"}, 2, "magnetic_const", "live"},
             {nullptr, 1, {"tags", "view"}, 2, "magnetic_alt", "live"},
             {"live outdoors", 1, {"place"}, 2, "magnetic_alt", "live outdoors"},
             {nullptr, 0, {"tags", "view"}, 2, "magnetic_const", "live outdoors"},
         }},
        {"mu01",
         {
             {"mode 2", 0, kModeNew, 2, "microclimate", nullptr},
             {"live 2", 0, {"place"}, 2, "microclimate", "live 2"},
             {"mode 3", 0, kModeNew, 3, "microclimate", nullptr},
             {"live 3", 0, {"place"}, 3, "microclimate", "live 3"},
         }},
    };
    for (const Scene& scene : scenes) {
        make(scene.family);
        // Before any answer, the live class is the family's first.
        EXPECT_EQ(logic_->liveClassNameGet(), logic_->familyGet().liveClasses.at(0));
        int n = 0;
        for (const Step& s : scene.steps) {
            SCOPED_TRACE(std::string(scene.family) + " step " + std::to_string(++n) + " " +
                         (s.answer ? s.answer : "view mode"));
            if (s.answer)
                answer(s.answer);
            else
                logic_->viewModeSet(s.viewMode);
            EXPECT_EQ(host_.take(), s.effects);
            EXPECT_EQ(logic_->opmodeGet(), s.opmode);
            EXPECT_EQ(logic_->viewModeGet(), s.viewMode);
            EXPECT_EQ(logic_->dtableNameGet(), s.table);
            // A null live name expects an empty live source.
            EXPECT_EQ(host_.live, s.live ? reading(s.live) : Obj());
            if (host_.live) {
                // The logic's live class follows the class of whatever reading it placed.
                EXPECT_EQ(logic_->liveClassNameGet(), host_.live->classInfoGet().nameGet());
            }
        }
    }
}

TEST_F(MeterLogicTest, FailedAndForeignAnswersChangeNothing) {
    // Wraps a value in a response marked as failed.
    const auto failed = [](const KyVariant& value) { return FromDevice::response(false, value); };
    const std::pair<const char*, const char*> readings[] = {
        {"rm5k", "live 0x02"}, {"gry01", "live 2"}, {"tq470f", "live"},
        {"tq472z", "live"},    {"mu01", "live 2"},
    };
    for (const auto& [family, live] : readings) {
        make(family);
        const KyDeviceFamily& f = logic_->familyGet();
        answer(live);
        // Clears the setup effects, so the checks below see only what each case itself caused.
        host_.take();
        const uint32_t mode = logic_->opmodeGet();
        // A mode request number that belongs to another family: Q47's when this family uses rm5k's
        // live request, otherwise rm5k's.
        const uint32_t foreign = f.rpcLiveGet == TrovikFamilies::kReqRm5kLiveGet
                                     ? TrovikFamilies::kReqQ47ModeGet
                                     : TrovikFamilies::kReqRm5kModeGet;
        const struct Case {
            const char* what;
            KyVariant request;
            KyVariant response;
        } cases[] = {
            {"failed reading", KyVariant::collection({f.rpcLiveGet, KyVariant::null}),
             failed(answers_->valueOf(live))},
            {"failed mode", KyVariant::collection({f.rpcOpmodeGet, KyVariant::null}),
             failed(mode + 1)},
            {"another family's number", KyVariant::collection({foreign, KyVariant::null}),
             FromDevice::response(true, mode + 1)},
            {"find me", KyVariant::collection({TrovikFamilies::kReqFindMe, KyVariant::null}),
             FromDevice::response(true, KyVariant::null)},
            {"request 0", KyVariant::collection({0u, KyVariant::null}),
             FromDevice::response(true, mode + 1)},
            {"a named request", KyVariant::collection({"measurementsReset", KyVariant::null}),
             FromDevice::response(true, mode + 1)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family) + ": " + c.what);
            logic_->responseInterpret(c.request, c.response);
            // None of these answers may tell the host anything, change the mode or replace the
            // live reading.
            EXPECT_TRUE(host_.take().empty());
            EXPECT_EQ(logic_->opmodeGet(), mode);
            EXPECT_EQ(host_.live, reading(live));
        }
    }
}

TEST_F(MeterLogicTest, TheRm5kReadsNoModeFromAReadingOnceItsNodeIsGone) {
    make("rm5k");
    // With the node gone, "live 0x03" is placed but its mode is not taken. So the mode stays 0 and
    // the table stays illuminance, not luminance.
    host_.node = false;
    answer("live 0x03");
    EXPECT_EQ(host_.take(), Log{"place"});
    EXPECT_EQ(logic_->opmodeGet(), 0u);
    EXPECT_EQ(logic_->dtableNameGet(), "illuminance");
}

TEST_F(MeterLogicTest, ASaveWritesTheLiveReadingIntoTheTableOfTheModes) {
    const struct Case {
        const char* family;
        std::vector<const char*> answers;
        uint32_t viewMode;
        const char* table;
        const char* column;    // a column the reading fills
        const char* property;  // from this property of the reading
        size_t nulls;          // values bound as null
    } cases[] = {
        {"rm5k", {"live 0x02"}, 0, "illuminance", "e", "val", 0},
        {"rm5k", {"live 0x03"}, 0, "luminance", "l", "val", 0},
        {"gry01", {"live 2"}, 1, "luminance", "l", "cdm", 0},
        {"gry01", {"live 4"}, 0, "illuminance", "e_bgnd", "luxBgnd", 0},
        {"tq470f", {"live"}, 0, "electrostatic", "e_max", "eMax", 0},
        {"tq472z", {"live"}, 1, "magnetic_alt", "b", "b50", 0},
        // Without an outdoor field its value and the attenuations are null.
        {"tq472z", {"live"}, 0, "magnetic_const", "b", "b0", 3},
        {"tq472z", {"live outdoors"}, 0, "magnetic_const", "att", "att", 0},
        {"mu01", {"live 3"}, 0, "microclimate", "v", "u", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " -> " + c.table + "." + c.column);
        make(c.family);
        for (const char* a : c.answers) answer(a);
        // The view mode is set only when it differs, so the logic is not asked for a change that
        // is already in effect.
        if (logic_->viewModeGet() != c.viewMode) logic_->viewModeSet(c.viewMode);
        ASSERT_TRUE(host_.live);
        const KyVariant r = saved();
        // The statement must target the case's table, in brackets.
        EXPECT_TRUE(r.item(0).asString().qt().startsWith(QString("INSERT INTO [%1] ").arg(c.table)))
            << r.item(0).asString().toStdString();
        const KyVariant values = r.item(1);
        size_t nulls = 0;
        // Counts values bound as null. Only tq472z without an outdoor field expects any: three.
        for (size_t i = 0; i < values.count(); ++i) nulls += values.item(i).isNull();
        EXPECT_EQ(nulls, c.nulls);
        // The row's columns are in the order the script binds them.
        const KyFamilySaveShape* shape = nullptr;
        // The shape is chosen by table and the live reading's class. If several match, the last
        // one wins.
        for (const KyFamilySaveShape& s : logic_->familyGet().saveShapes)
            if (KyString(s.table) == c.table &&
                host_.live->classInfoGet().nameGet() == KyString(s.className))
                shape = &s;
        ASSERT_NE(shape, nullptr);
        size_t i = 0;
        while (i < shape->columns.size() && KyString(shape->columns[i].column) != c.column) ++i;
        ASSERT_LT(i, values.count());
        EXPECT_FALSE(values.item(i).isNull());
        // The bound value must equal the named property of the live reading.
        EXPECT_EQ(values.item(i), host_.live->propertyGet(c.property));
    }
}
