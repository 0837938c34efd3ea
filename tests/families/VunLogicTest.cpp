// The recording hub's logic fed with the answers of the simulated hub: the
// listing goes to the views, a chosen file is requested and imported into a
// dedicated session of its own (again into the same one), and failures end
// the run with a message and the stored data as it was.
#include "core/families/TrovikFamilies.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDMemTable.h"
#include "plugins/vun01_plg/logic/KyVunLogic.h"
#include "tests/core/CoreDbFixture.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/families/FamilyAnswers.h"

using namespace TrovikEvents;
using familiestest::FamilyAnswers;

namespace {

// The hub's module as the logic sees it: the node-data base on a fake node,
// storing into "sessions", with the messages a window would show.
class Hub : public TDmNodeData, public KyVunLogic::Host {
public:
    explicit Hub(const KyIntfPtr<KyReflectedClassIntf>& node)
        : TDmNodeData(nullptr, "hub", 40002, stateOnline, node), logic(*this, *this) {}
    KyString dtableNameGet() const override { return "sessions"; }
    void errorShow(const KyString& text) override { errors.push_back(text.toStdString()); }

    KyVunLogic logic;
    std::vector<std::string> errors;
};

class VunLogicTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        hub = std::make_unique<Hub>(coretest::nodeMake("hub", 40002, TDmNodeData::stateOnline)
                                        .asIntf<KyReflectedClassIntf>());
        hub->initialStateApply();
        hub->localTagsPrepare();
        eventsTake();
        sent.entries.clear();
    }
    void TearDown() override {
        hub.reset();
        CoreDbTest::TearDown();
    }
    void answer(const KyVariant& request, const KyVariant& response) {
        hub->logic.responseInterpret(request, response);
        testutil::pumpDrain(*core);
    }
    // The downloaded file: its path and the name the listing [year, [month,
    // [day, [[path, name, size]]]]] gives it.
    std::pair<KyString, KyString> downloadedFile() const {
        const KyString path = answers.requestOf("download").item(1).item(0).asString();
        for (const KyVariant& year : answers.valueOf("list").items())
            for (const KyVariant& month : year.item(1).items())
                for (const KyVariant& day : month.item(1).items())
                    for (const KyVariant& file : day.item(1).items())
                        if (file.item(0).asString() == path) return {path, file.item(1).asString()};
        ADD_FAILURE() << "the listing has no " << path.toStdString();
        return {};
    }
    // A run on that file with that listed name, answered with the captured download.
    void importAs(const KyString& name) {
        hub->logic.downloadListSet({downloadedFile().first}, {name});
        hub->logic.downloadRunStart();
        answer(answers.requestOf("download"), answers.responseOf("download"));
    }
    // The readings the captured file holds.
    uint64_t entriesOfFile() const {
        uint64_t n = 0;
        for (const KyVariant& item : answers.valueOf("download").items())
            if (item.propertyGet("isAnyData").asBool())
                n += item.propertyGet("entryCnt").asUInt64();
        return n;
    }
    long long rowsOf(int64_t session) {
        long long n = 0;
        for (const char* t : {"illuminance", "luminance", "electrostatic", "magnetic_const",
                              "magnetic_alt", "microclimate"})
            n += count(t, "session_id=" + KyString::number((long long)session));
        return n;
    }

    FamilyAnswers answers{"vun01"};
    coretest::EventRecorder sent{"toDevice,fromDmNodeData"};
    std::unique_ptr<Hub> hub;
};

}  // namespace

TEST_F(VunLogicTest, TheListingGoesToTheViewsAndEmptiesTheChoice) {
    hub->logic.downloadListSet({"/a", "/b"}, {"2024-01-01 00:00:00"});
    EXPECT_EQ(hub->logic.downloadPathsGet(), KyStringArray{"/a"});  // read in pairs
    hub->logic.filesEnumerate();
    testutil::pumpDrain(*core);
    ASSERT_EQ(sent.entries.size(), 1u);
    EXPECT_EQ(ToDevice::requestKeyOf(sent.entries[0].payload).asString(),
              TrovikFamilies::kReqDataFilesEnumerate);
    EXPECT_TRUE(hub->logic.isBusy());
    sent.entries.clear();

    answer(answers.requestOf("list"), answers.responseOf("list"));
    EXPECT_FALSE(hub->logic.isBusy());
    EXPECT_TRUE(hub->logic.downloadPathsGet().empty());
    ASSERT_EQ(sent.countOf(FromDmNodeData::category, FromDmNodeData::fromDmNodeDataFileList), 1);
    const KyVariant p = sent.entries.back().payload;
    EXPECT_EQ(p.item(0).asString(), "hub");
    EXPECT_EQ(p.item(1), answers.valueOf("list"));

    // A failed listing ends it too, with the device's text.
    hub->logic.filesEnumerate();
    answer(answers.requestOf("list"), FromDevice::response(false, "no card"));
    EXPECT_FALSE(hub->logic.isBusy());
    EXPECT_EQ(hub->errors, std::vector<std::string>{"Error listing files: 'no card'"});
}

TEST_F(VunLogicTest, AFileIsImportedIntoASessionOfItsOwnAndAgainIntoTheSameOne) {
    const auto [path, name] = downloadedFile();
    ASSERT_GT(entriesOfFile(), 0u);
    importAs(name);
    // The file was requested by its path, and the run ended with it.
    ASSERT_GE(sent.entries.size(), 1u);
    EXPECT_EQ(ToDevice::requestKeyOf(sent.entries[0].payload).asString(),
              TrovikFamilies::kReqDataFileDownload);
    EXPECT_EQ(ToDevice::requestParamsOf(sent.entries[0].payload).item(0).asString(), path);
    EXPECT_FALSE(hub->logic.isDownloading());
    EXPECT_TRUE(hub->errors.empty());

    const int64_t session = hub->logic.importSessionIdGet();
    ASSERT_NE(session, -1);
    const KyString where = "id=" + KyString::number((long long)session);
    EXPECT_EQ(scalar("SELECT name FROM sessions WHERE " + where).asString(),
              "Imported from '" + hub->logic.hubIdGet() + "'");
    EXPECT_EQ(scalar("SELECT dedicated FROM sessions WHERE " + where).asInt64(), 1);
    EXPECT_TRUE(
        scalar("SELECT ts FROM sessions WHERE " + where).asString().qt().startsWith(name.qt()));
    EXPECT_NE(
        tagsOf("sessions", session).find("hub_id=" + hub->logic.hubIdGet().toStdString() + ";"),
        std::string::npos);
    EXPECT_EQ(rowsOf(session), (long long)entriesOfFile());

    const long long sessions = count("sessions");
    importAs(name);
    EXPECT_EQ(hub->logic.importSessionIdGet(), session);
    EXPECT_EQ(count("sessions"), sessions);
    EXPECT_TRUE(hub->errors.empty());
}

TEST_F(VunLogicTest, AFailingFileEndsTheRunWithAMessageAndStoresNothing) {
    const auto [path, name] = downloadedFile();
    const long long sessions = count("sessions");
    struct Case {
        const char* what;
        KyString name;
        KyVariant response;
        std::string error;
    } cases[] = {
        {"failed download", name, FromDevice::response(false, "card removed"),
         "Error downloading file: 'card removed'"},
        {"not a time stamp", "notes", answers.responseOf("download"),
         "File 'notes' was not imported: its name is not a time stamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->errors.clear();
        hub->logic.downloadListSet({path}, {c.name});
        hub->logic.downloadRunStart();
        // An answer for another path is no part of the run.
        answer(KyVariant::collection(
                   {TrovikFamilies::kReqDataFileDownload, KyVariant::collection({"/elsewhere"})}),
               answers.responseOf("download"));
        EXPECT_TRUE(hub->logic.isDownloading());
        answer(answers.requestOf("download"), c.response);
        EXPECT_FALSE(hub->logic.isDownloading());
        EXPECT_EQ(hub->errors, std::vector<std::string>{c.error});
        EXPECT_EQ(count("sessions"), sessions);
    }
}
