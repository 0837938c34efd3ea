// trovik-demo-workspace: writes the workspace the demo starts with, one
// auto-start branch per simulated port of the demo set, through the core
// itself (the file's stream is never written by hand).
//
//   trovik-demo-workspace DEMO_SET [LINKS_FOLDER]
//   trovik-demo-workspace --devices DEMO_SET
//
// The second form only lists the set's instruments, one PORT:FAMILY:SERIAL a
// line, as the simulator's --device options and tests take them.
//
// A branch that gets auto-start and a master together starts at once, so each
// is added without its master and gets it by a request of its own: the tool
// never opens a port, and the branches start when the program loads the file.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <set>

#include "core/app/TDmCore.h"
#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyCommReflection.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyCoreReflection.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kyscript/KyScriptReflection.h"
#include "tools/devsim/lib/KySimPtyServer.h"

using namespace TrovikEvents;

namespace {

constexpr int kDeadlineMs = 20000;

struct DemoPort {
    KyString name;  // also the branch's name
    bool p2p = true;
    KyString description;
    QStringList devices;  // FAMILY:SERIAL each
};

// The ports of the demo set: "port line devices description..." per line.
std::vector<DemoPort> demoSetRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw KyException(KyString::format("cannot read %s", KyString(path)));
    std::vector<DemoPort> ports;
    static const QRegularExpression ws("\\s+");
    for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList cols = line.split(ws);
        if (cols.size() < 3 || (cols[1] != "p2p" && cols[1] != "bus"))
            throw KyException(KyString::format("%s: bad line \"%s\"", KyString(path), line));
        const bool p2p = cols[1] == "p2p";
        if (p2p && cols[2].split(',', Qt::SkipEmptyParts).size() != 1)
            throw KyException(KyString::format("%s: a p2p port carries one instrument: \"%s\"",
                                               KyString(path), line));
        ports.push_back(
            {cols[0], p2p, cols.mid(3).join(' '), cols[2].split(',', Qt::SkipEmptyParts)});
    }
    return ports;
}

// A closed master on the port's link, as the branch dialog makes one.
KyIntfPtr<KyRpcMasterIntf> masterOn(const QString& link) {
    auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(channel).propertySet("port", KyString(link));
    auto master = KyRpcMaster::create();
    master->channelSet(channel);
    return KyIntfPtr<KyRpcMasterIntf>(master.get());
}

// The names of the branches the workspace announced as added.
class BranchesAdded : public KyEventSubscriber {
public:
    BranchesAdded() : KyEventSubscriber(WorkspaceBranch::category, 0) {}
    void notify(KyEventIntf& evt) override {
        if (evt.idGet() == WorkspaceBranch::Added)
            names.insert(WorkspaceBranch::branchNameOf(evt.payloadGet()));
    }
    std::set<KyString> names;
};

// Runs the loop (and with it the core's event pump) until `done` or the deadline.
void pumpUntil(const std::function<bool()>& done, const char* what) {
    QDeadlineTimer deadline(kDeadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            throw KyException(KyString::format("the workspace never %s", KyString(what)));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

void workspaceWrite(const std::vector<DemoPort>& ports, const QString& linksFolder) {
    TDmCore core;
    BranchesAdded added;
    for (const DemoPort& p : ports) core.branchAdd(p.name, p.description, {}, p.p2p, true);
    pumpUntil([&] { return added.names.size() == ports.size(); }, "added the branches");
    for (const DemoPort& p : ports)
        KyEventDispatcher::eventPost(
            WorkspaceRequest::category, WorkspaceRequest::workspaceRequestBranchIoMasterSet,
            WorkspaceRequest::payload(core.ws().idGet(), p.name,
                                      KyVariant(masterOn(linksFolder + "/" + p.name.qt()))));
    // Adding a branch announces its (null) master too: wait for the masters themselves.
    pumpUntil(
        [&] {
            return std::all_of(ports.begin(), ports.end(), [&](const DemoPort& p) {
                return !core.ws().branchGet(p.name).propertyGet("ioMaster").isEmpty();
            });
        },
        "took the masters");
    core.workspaceSave({});
    std::printf("%s\n", TDmCore::defaultWsPathGet().toStdString().c_str());
}

void devicesPrint(const std::vector<DemoPort>& ports) {
    for (const DemoPort& p : ports)
        for (const QString& d : p.devices)
            std::printf("%s:%s\n", p.name.toStdString().c_str(), d.toStdString().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool listOnly = args.size() == 3 && args[1] == "--devices";
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr,
                     "usage: trovik-demo-workspace DEMO_SET [LINKS_FOLDER]\n"
                     "       trovik-demo-workspace --devices DEMO_SET\n");
        return 2;
    }
    kycore::reflectionInit();
    kycomm::reflectionInit();
    kyscript::reflectionInit();
    trovik_core::reflectionInit();
    try {
        if (listOnly) {
            devicesPrint(demoSetRead(args[2]));
            return 0;
        }
        workspaceWrite(demoSetRead(args[1]),
                       args.size() > 2 ? args[2] : KySimPtyServer::folderDefaultGet().qt());
    } catch (...) {
        std::fprintf(stderr, "trovik-demo-workspace: %s\n",
                     KyException::currentMessageGet().toStdString().c_str());
        return 1;
    }
    return 0;
}
