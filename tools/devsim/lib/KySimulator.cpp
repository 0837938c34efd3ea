#include "tools/devsim/lib/KySimulator.h"

#include <chrono>

#include "kycore/KyException.h"
#include "tools/devsim/lib/KySimDeviceFactory.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"

namespace {
// "on" counts every answer, "off" none, a number that many.
int faultCount(const KyString& word) {
    if (word == "on") return -1;
    if (word == "off") return 0;
    return int(word.toInt64());
}

bool onOff(const KyString& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    throw KyException("Expected on or off, not '%s'", word);
}
}  // namespace

KySimulator::KySimulator(uint64_t seed, uint32_t speed, const KyString& folder,
                         std::shared_ptr<KySimClock> clock)
    : seed_(seed),
      speed_(speed),
      folder_(folder),
      clock_(clock ? std::move(clock) : std::make_shared<KySimClock>()) {}

KySimulator::~KySimulator() {
    unplugAll();
}

void KySimulator::portAdd(const KyString& name) {
    std::lock_guard<std::mutex> g(lock_);
    if (name.isEmpty() || name.contains("/") || name.startsWith("."))
        throw KyException("Invalid port name '%s'", name);
    if (servers_.count(name)) return;
    servers_[name] =
        std::make_shared<KySimPtyServer>(std::make_shared<KySimPort>(name), folder_, speed_);
}

uint32_t KySimulator::deviceAdd(const KyString& port, const KyString& family, uint32_t serial,
                                uint32_t devType) {
    portAdd(port);
    std::lock_guard<std::mutex> g(lock_);
    if (serial == 0) serial = nextSerial_;
    nextSerial_ = std::max(nextSerial_, serial + 1);
    servers_[port]->portGet()->deviceAdd(
        KySimDeviceFactory::create(family, devType, serial, seed_, clock_));
    return serial;
}

uint32_t KySimulator::deviceAddSpec(const KyString& spec) {
    KyStringArray parts = KyStringArray::split(spec, ":", false);
    if (parts.size() < 2 || parts.size() > 4 || parts[0].isEmpty())
        throw KyException("Device '%s' is not PORT:FAMILY[:SERIAL[:TYPE]]", spec);
    uint32_t serial = parts.size() > 2 && !parts[2].isEmpty() ? uint32_t(parts[2].toUInt64()) : 0;
    uint32_t type = parts.size() > 3 && !parts[3].isEmpty() ? uint32_t(parts[3].toUInt64()) : 0;
    return deviceAdd(parts[0], parts[1], serial, type);
}

void KySimulator::plugAll() {
    std::lock_guard<std::mutex> g(lock_);
    for (auto& [name, server] : servers_) server->plug();
}

void KySimulator::unplugAll() {
    std::lock_guard<std::mutex> g(lock_);
    for (auto& [name, server] : servers_) server->unplug();
}

KyStringArray KySimulator::portNamesGet() const {
    std::lock_guard<std::mutex> g(lock_);
    KyStringArray names;
    for (const auto& [name, server] : servers_) names.push_back(name);
    return names;
}

std::shared_ptr<KySimPtyServer> KySimulator::serverGet(const KyString& port) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = servers_.find(port);
    return it == servers_.end() ? nullptr : it->second;
}

std::shared_ptr<KySimPtyServer> KySimulator::serverFind(const KyString& port) const {
    auto s = serverGet(port);
    if (!s) throw KyException("Unknown port '%s'", port);
    return s;
}

void KySimulator::selectionEach(const KyString& sel, const std::function<void(KySimDevice&)>& fn) {
    KyStringArray parts = KyStringArray::split(sel, "/", false);
    uint32_t serial = parts.size() > 1 ? uint32_t(parts[1].toUInt64()) : 0;
    if (parts.size() > 2 || (parts.size() > 1 && serial == 0))
        throw KyException("Invalid selection '%s'", sel);
    if (!serverFind(parts[0])->portGet()->deviceWith(serial, fn))
        throw KyException("No device matches '%s'", sel);
}

void KySimulator::stop() {
    std::lock_guard<std::mutex> g(stopLock_);
    stopped_ = true;
    stopCond_.notify_all();
}

KyString KySimulator::commandsHelpGet() {
    return "  list                                   ports, links, terminals and devices\n"
           "  unplug PORT | replug PORT              the port vanishes / comes back\n"
           "  powercycle SEL                         off and on: bus address 255, state reset\n"
           "  silence SEL on|off                     no answers at all\n"
           "  corrupt SEL N|on|off                   the next N answers (on: all) fail their CRC\n"
           "  drop SEL N|on|off                      the next N answers (on: all) are lost\n"
           "  fwid PORT/SERIAL serial N|version V    the firmware id changes\n"
           "  vunbad SEL fails|malformed|headerless|badname   a bad recording appears\n"
           "  liveclass SEL CLASS|-                  live records of another class (-: its own)\n"
           "  battery SEL PERCENT                    the battery is charged to PERCENT (0..100)\n"
           "  wait MS                                pause (for scripts)\n"
           "SEL is PORT (every device on it) or PORT/SERIAL. Each command is answered by one\n"
           "reply starting with \"ok\" or \"error:\".";
}

KyString KySimulator::commandRun(const KyString& line) {
    KyStringArray words = KyStringArray::split(line.trimmed(), " ", true);
    if (words.empty() || words[0].startsWith("#")) return "ok";
    try {
        KyString more = commandDo(words);
        if (more.isEmpty()) return "ok";
        return more.startsWith("\n") ? "ok" + more : "ok " + more;
    } catch (const KyException& e) {
        return "error: " + e.messageGet();
    }
}

KyString KySimulator::commandDo(const KyStringArray& words) {
    const KyString& cmd = words[0];
    auto arg = [&](size_t i) -> const KyString& {
        if (i >= words.size()) throw KyException("'%s' needs more arguments", cmd);
        return words[i];
    };
    if (cmd == "list") return listGet();
    if (cmd == "wait") {
        std::unique_lock<std::mutex> g(stopLock_);
        stopCond_.wait_for(g, std::chrono::milliseconds(arg(1).toUInt64()),
                           [this] { return stopped_; });
        return {};
    }
    if (cmd == "unplug") {
        serverFind(arg(1))->unplug();
        return {};
    }
    if (cmd == "replug" || cmd == "plug") {
        serverFind(arg(1))->plug();
        return {};
    }
    if (cmd == "powercycle") {
        selectionEach(arg(1), [](KySimDevice& d) { d.powerCycle(); });
        return {};
    }
    if (cmd == "silence") {
        bool on = onOff(arg(2));
        selectionEach(arg(1), [&](KySimDevice& d) { d.faultsGet().silent = on; });
        return {};
    }
    if (cmd == "corrupt" || cmd == "drop") {
        int n = faultCount(arg(2));
        bool corrupt = cmd == "corrupt";
        selectionEach(arg(1), [&](KySimDevice& d) {
            (corrupt ? d.faultsGet().corruptNext : d.faultsGet().dropNext) = n;
        });
        return {};
    }
    if (cmd == "fwid") {
        const KyString& what = arg(2);
        const KyString& value = arg(3);
        if (!(what == "serial") && !(what == "version"))
            throw KyException("fwid changes 'serial' or 'version', not '%s'", what);
        if (!arg(1).contains("/")) throw KyException("fwid needs PORT/SERIAL");
        selectionEach(arg(1), [&](KySimDevice& d) {
            if (what == "serial")
                d.serialSet(uint32_t(value.toUInt64()));
            else
                d.versionSet(value);
        });
        return {};
    }
    if (cmd == "vunbad") {
        KySimVUN01FileSys::BadKind kind;
        if (!KySimVUN01FileSys::badKindParse(arg(2), kind))
            throw KyException("Unknown bad file kind '%s'", arg(2));
        KyString paths;
        selectionEach(arg(1), [&](KySimDevice& d) {
            if (auto* vun = dynamic_cast<KySimDeviceVUN01*>(&d))
                paths += " " + vun->fileSysGet().badFileAdd(kind).path;
        });
        if (paths.isEmpty()) throw KyException("No recording hub matches '%s'", arg(1));
        return paths.trimmed();
    }
    if (cmd == "liveclass") {
        KyString cls = arg(2) == "-" ? KyString() : arg(2);
        selectionEach(arg(1), [&](KySimDevice& d) { d.liveClassOverrideSet(cls); });
        return {};
    }
    if (cmd == "battery") {
        bool ok = false;
        const unsigned percent = arg(2).qt().toUInt(&ok);
        if (!ok || percent > 100) throw KyException("'%s' is no percentage", arg(2));
        selectionEach(arg(1), [&](KySimDevice& d) { d.powerLevelSet(percent); });
        return {};
    }
    throw KyException("Unknown command '%s'", cmd);
}

KyString KySimulator::listGet() const {
    KyStringArray lines;
    for (const KyString& name : portNamesGet()) {
        auto server = serverGet(name);
        KyString pts = server->ptsPathGet();
        KyString line = KyString::format("%s %s %s", name, server->linkPathGet(),
                                         pts.isEmpty() ? KyString("unplugged") : pts);
        server->portGet()->deviceWith(0, [&](KySimDevice& d) {
            line += KyString::format(" %s:%u@%u", d.familyGet(), d.serialGet(),
                                     unsigned(d.addressGet()));
        });
        lines.push_back(line);
    }
    return "\n" + lines.join("\n");
}
