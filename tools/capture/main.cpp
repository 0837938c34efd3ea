// trovik-capture-answers: asks one simulated instrument of each family what
// the families' logic tests feed their logic with, through the real master,
// serial channel and core script, and writes the answers as the device
// objects hand them over ("fromDevice" [request, response]), one stream file
// per family: <out>/<family>.xml. The simulator's clock is manual and its
// seed fixed, so a run gives the same readings; run it again when the
// simulator or the core script changes (tests/fixtures/families/README.md).
//
//   trovik-capture-answers --out DIR
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyWorkspace.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyStreamXml.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace TrovikEvents;
using namespace TrovikFamilies;

namespace {

// One request to the instrument; its answer is kept under `key` (none: only sent).
struct Step {
    const char* key;
    KyVariant request;  // its number or its name
    KyVariant params = KyVariant::null;
    int64_t advanceMs = 0;  // simulated time that passes first
};

KyVariant modeParams(uint32_t mode) {
    return KyVariant::collection({mode});
}

// What each family's tests read, in the order it is asked.
std::vector<Step> stepsOf(const KyDeviceFamily& f) {
    const KyString key = f.key;
    if (key == "rm5k")
        return {{"mode 0x02", kReqRm5kModeGet},
                {"live 0x02", kReqRm5kLiveGet},
                {nullptr, kReqRm5kModeSet, modeParams(0x12)},
                {"mode 0x12", kReqRm5kModeGet},
                {"live 0x12", kReqRm5kLiveGet},
                {nullptr, kReqRm5kModeSet, modeParams(0x03)},
                {"mode 0x03", kReqRm5kModeGet},
                {"live 0x03", kReqRm5kLiveGet}};
    if (key == "gry01")
        return {{"mode 2", kReqGryMuModeGet},
                {"live 2", kReqGryMuLiveGet},
                {nullptr, kReqGryMuModeSet, modeParams(4)},
                {"mode 4", kReqGryMuModeGet},
                {"live 4", kReqGryMuLiveGet},
                {nullptr, kReqGryMuModeSet, modeParams(3)},
                {"mode 3", kReqGryMuModeGet},
                {"live 3", kReqGryMuLiveGet}};
    if (key == "mu01")
        return {{"mode 2", kReqGryMuModeGet},
                {"live 2", kReqGryMuLiveGet},
                {nullptr, kReqGryMuModeSet, modeParams(3)},
                {"mode 3", kReqGryMuModeGet},
                {"live 3", kReqGryMuLiveGet}};
    if (key == "tq470f")
        return {{"mode 1", kReqQ47ModeGet},
                {"mode 2", kReqQ47ModeGet, KyVariant::null, 3000},
                {"live", kReqQ47LiveGet, KyVariant::null, 5000}};
    if (key == "tq472z")
        return {{"mode 2", kReqQ47ModeGet, KyVariant::null, 3000},
                {"live", kReqQ47LiveGet, KyVariant::null, 5000},
                {nullptr, kReqOutdoorsSave},
                {"live outdoors", kReqQ47LiveGet, KyVariant::null, 60000}};
    if (key == "vun01")
        return {{"list", kReqDataFilesEnumerate}, {"fs info", kReqFileSysFreeSpaceInfoGet}};
    return {};
}

// The path of the smallest file of a hub's listing [year, [month, [day,
// [[path, name, size]]]]], so that the answer file stays small.
KyString smallestFileOf(const KyVariant& tree) {
    KyVariant best;
    for (const KyVariant& year : tree.items())
        for (const KyVariant& month : year.item(1).items())
            for (const KyVariant& day : month.item(1).items())
                for (const KyVariant& file : day.item(1).items())
                    if (best.isEmpty() || file.item(2).asUInt32() < best.item(2).asUInt32())
                        best = file;
    return best.item(0).asString();
}

// The answers the device objects post, in order.
class Answers : public KyEventSubscriber {
public:
    Answers() : KyEventSubscriber(FromDevice::category, 1000) {}
    void notify(KyEventIntf& evt) override {
        const KyVariant p = evt.payloadGet();
        got.push_back(KyVariant::collection({FromDevice::requestOf(p), FromDevice::responseOf(p)}));
    }
    std::vector<KyVariant> got;
};

// One instrument of the family, peer to peer on a port of its own, and the
// script's device object for it.
class Capture {
public:
    Capture(KySimulator& sim, KyWorkspace& ws, const KyDeviceFamily& f) : sim_(sim) {
        sim.deviceAdd(f.key, f.key, 4711);
        sim.plugAll();
        auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(ch).propertySet("port", sim.serverGet(f.key)->linkPathGet());
        master_->channelSet(ch);
        master_->open();
        const KyVariant m = KyIntfPtr<KyBaseIntf>(master_);
        master_->addressSelect(KyRpcProtocol::kAddrNew);
        const KyVariant fwId =
            ws.script()->call("deviceKnownCapsFwIdRead", m, master_->capabilitiesRead());
        device_ = ws.script()->call("devicesDeviceCreate", fwId);
        device_.propertySet("ioMaster", m);
        device_.propertySet("ioAddr", uint32_t(KyRpcProtocol::kAddrNew));
    }
    ~Capture() { master_->close(); }

    // The device object's answer to one request, as it posts it.
    KyVariant ask(const Step& s) {
        sim_.clockGet()->advance(s.advanceMs);
        const bool named = s.request.isString();
        const KyVariant payload = named
                                      ? ToDevice::customPayload("n", s.request.asString(), s.params)
                                      : ToDevice::rpcPayload("n", s.request.asUInt32(), s.params);
        device_.call(
            "evtHandle",
            uint32_t(named ? ToDevice::toDeviceCustomRequest : ToDevice::toDeviceRpcRequest),
            payload);
        answers_.got.clear();
        while (KyEventDispatcher::process()) {
        }
        if (answers_.got.size() != 1) throw KyException("No answer to a request");
        return answers_.got.front();
    }

private:
    KySimulator& sim_;
    KyIntfPtr<KyRpcMaster> master_ = KyRpcMaster::create();
    KyVariant device_;
    Answers answers_;
};

void familyCapture(KySimulator& sim, KyWorkspace& ws, const KyDeviceFamily& f, const QString& out) {
    std::vector<Step> steps = stepsOf(f);
    if (steps.empty()) return;
    Capture c(sim, ws, f);
    auto stream = KyStreamXml::create(out + "/" + f.key + ".xml", KyStreamIntf::ModeWrite);
    for (const Step& s : steps) {
        const KyVariant answer = c.ask(s);
        if (s.key) stream->valueWrite(s.key, answer);
        // One of the hub's files, once its listing is known.
        if (KyString(s.key) == "list") {
            const KyString path = smallestFileOf(FromDevice::valueOf(answer.item(1)));
            stream->valueWrite("download", c.ask({"download", kReqDataFileDownload,
                                                  KyVariant::collection({path})}));
        }
    }
    stream->commit();
    std::printf("%s: %zu answers\n", f.key, stream->valueKeysGet().size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes the answers the families' logic tests read.");
    parser.addHelpOption();
    parser.addOption({"out", "The folder of the answer files.", "DIR"});
    parser.process(app);
    if (!parser.isSet("out")) parser.showHelp(2);
    const QString out = parser.value("out");
    try {
        QDir().mkpath(out);
        QTemporaryDir ports;
        KySimulator sim(7, KyRpcProtocol::kSpeedDefault, ports.path(),
                        std::make_shared<KySimClock>(true, KyDateTime(2024, 3, 5, 7, 8, 9, 0)));
        KyWorkspace ws(QCoreApplication::applicationDirPath() + "/kys/trovik.ckyse");
        for (const KyDeviceFamily* f : TrovikFamilies::all()) familyCapture(sim, ws, *f, out);
    } catch (const KyException& e) {
        std::fprintf(stderr, "trovik-capture-answers: %s\n", e.messageGet().toStdString().c_str());
        return 1;
    }
    return 0;
}
