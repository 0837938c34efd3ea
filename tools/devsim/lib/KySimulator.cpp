/*
 * Owns the simulated ports, each served by a pty server kept in a name-keyed map under lock_, and
 * the devices on them, all made with one seed and one shared clock. A text command language drives
 * it: commandRun splits a line into words, and commandDo finds the name in the static command
 * table and checks the word count. The Commands functions then act through selectionEach on the
 * devices that a PORT or PORT/SERIAL selection names. A KyException becomes a single "error:"
 * reply, and stop wakes any wait in progress.
 */
#include "tools/devsim/lib/KySimulator.h"

#include <chrono>
#include <thread>

#include "kycore/KyException.h"
#include "tools/devsim/lib/KySimDeviceFactory.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"

namespace {
// "on" counts every answer, "off" none, a number that many.
int faultCount(const KyString& word) {
    // "on" maps to -1, the counters' mark for every answer, and "off" maps to 0; for example "3"
    // gives 3.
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
    // The name becomes a link in the folder, so slashes and leading dots are refused.
    if (name.isEmpty() || name.contains("/") || name.startsWith("."))
        throw KyException("Invalid port name '%s'", name);
    // Adding a name again keeps the existing port and its devices.
    if (servers_.count(name)) return;
    auto port = std::make_shared<KySimPort>(name);
    auto server = std::make_shared<KySimPtyServer>(port, folder_, speed_);
    // Called on the serving thread, which unplug waits for: unplugged from another.
    port->unplugHookSet([weak = std::weak_ptr<KySimPtyServer>(server)] {
        std::thread([weak] {
            if (auto s = weak.lock()) s->unplug();
        }).detach();
    });
    servers_[name] = server;
}

uint32_t KySimulator::deviceAdd(const KyString& port, const KyString& family, uint32_t serial,
                                uint32_t devType) {
    // portAdd takes lock_ itself, so it has to run before the guard below; afterwards the port is
    // sure to exist.
    portAdd(port);
    std::lock_guard<std::mutex> g(lock_);
    // Serial 0 asks for the next free one, and nextSerial_ is kept above every serial used; after
    // an explicit 500, a 0 gets at least 501.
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
    // A missing or empty serial or type part means 0, so "p:rm5k" gets the next free serial and
    // type 0.
    uint32_t serial = parts.size() > 2 && !parts[2].isEmpty() ? uint32_t(parts[2].toUInt64()) : 0;
    uint32_t type = parts.size() > 3 && !parts[3].isEmpty() ? uint32_t(parts[3].toUInt64()) : 0;
    return deviceAdd(parts[0], parts[1], serial, type);
}

void KySimulator::plugAll() {
    std::lock_guard<std::mutex> g(lock_);
    // The loop runs under lock_; if one plug throws, the loop stops and the ports after it stay
    // unplugged.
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
    // A bare PORT gives serial 0, which deviceWith takes as every device on the port; an explicit
    // serial of 0 or more than two parts is refused.
    uint32_t serial = parts.size() > 1 ? uint32_t(parts[1].toUInt64()) : 0;
    if (parts.size() > 2 || (parts.size() > 1 && serial == 0))
        throw KyException("Invalid selection '%s'", sel);
    // serverFind throws for an unknown port; deviceWith returning false means no device matched.
    if (!serverFind(parts[0])->portGet()->deviceWith(serial, fn))
        throw KyException("No device matches '%s'", sel);
}

void KySimulator::stop() {
    // stopped_ is set under stopLock_, so a wait checking its predicate cannot miss the notify.
    std::lock_guard<std::mutex> g(stopLock_);
    stopped_ = true;
    stopCond_.notify_all();
}

// The commands' work; words[0] is the command, its arguments follow (as
// many as its table row needs).
struct KySimulator::Commands {
    static KyString list(KySimulator& s, const KyStringArray&) { return s.listGet(); }

    static KyString unplug(KySimulator& s, const KyStringArray& w) {
        // An unknown port throws here, and commandRun turns that into an error reply.
        s.serverFind(w[1])->unplug();
        return {};
    }

    static KyString replug(KySimulator& s, const KyStringArray& w) {
        s.serverFind(w[1])->plug();
        return {};
    }

    static KyString powerCycle(KySimulator& s, const KyStringArray& w) {
        s.selectionEach(w[1], [](KySimDevice& d) { d.powerCycle(); });
        return {};
    }

    static KyString silence(KySimulator& s, const KyStringArray& w) {
        // The on/off word is parsed before selecting, so a bad word changes no device.
        const bool on = onOff(w[2]);
        s.selectionEach(w[1], [&](KySimDevice& d) { d.faultsGet().silent = on; });
        return {};
    }

    static KyString corrupt(KySimulator& s, const KyStringArray& w) {
        faultCountSet(s, w, &KySimFaults::corruptNext);
        return {};
    }

    static KyString drop(KySimulator& s, const KyStringArray& w) {
        faultCountSet(s, w, &KySimFaults::dropNext);
        return {};
    }

    static void faultCountSet(KySimulator& s, const KyStringArray& w, int KySimFaults::*counter) {
        // Writes -1, 0 or the count into whichever KySimFaults counter the caller passed, on every
        // selected device.
        const int n = faultCount(w[2]);
        s.selectionEach(w[1], [&](KySimDevice& d) { d.faultsGet().*counter = n; });
    }

    static KyString fwId(KySimulator& s, const KyStringArray& w) {
        const KyString& what = w[2];
        const KyString& value = w[3];
        if (!(what == "serial") && !(what == "version"))
            throw KyException("fwid changes 'serial' or 'version', not '%s'", what);
        // A bare PORT would select every device on it, so fwid insists on a serial.
        if (!w[1].contains("/")) throw KyException("fwid needs PORT/SERIAL");
        s.selectionEach(w[1], [&](KySimDevice& d) {
            if (what == "serial")
                d.serialSet(uint32_t(value.toUInt64()));
            else
                d.versionSet(value);
        });
        return {};
    }

    static KyString vunBad(KySimulator& s, const KyStringArray& w) {
        KySimVUN01FileSys::BadKind kind;
        if (!KySimVUN01FileSys::badKindParse(w[2], kind))
            throw KyException("Unknown bad file kind '%s'", w[2]);
        KyString paths;
        s.selectionEach(w[1], [&](KySimDevice& d) {
            // Devices that are not VUN-01 hubs are skipped; each hub gets one bad file and its
            // path is collected.
            if (auto* vun = dynamic_cast<KySimDeviceVUN01*>(&d))
                paths += " " + vun->fileSysGet().badFileAdd(kind).path;
        });
        if (paths.isEmpty()) throw KyException("No recording hub matches '%s'", w[1]);
        // Each path was added with a leading space, and trimming drops the first one, giving for
        // example "ok /rec/….vrd".
        return paths.trimmed();
    }

    static KyString vunCut(KySimulator& s, const KyStringArray& w) {
        bool ok = false;
        // For example, "vuncut p 2 10 unplug" makes the second download from now stop after 10
        // frames, after which the port vanishes.
        const int n = w[2].qt().toInt(&ok);
        if (!ok || n < 1) throw KyException("'%s' is no answer count (1, 2, ...)", w[2]);
        const int k = w[3].qt().toInt(&ok);
        if (!ok || k < 0) throw KyException("'%s' is no frame count", w[3]);
        if (!(w[4] == "silent") && !(w[4] == "unplug"))
            throw KyException("After the cut the line is 'silent' or 'unplug', not '%s'", w[4]);
        bool hub = false;
        s.selectionEach(w[1], [&](KySimDevice& d) {
            if (!dynamic_cast<KySimDeviceVUN01*>(&d)) return;
            hub = true;
            d.faultsGet().downloadCutIn = n;
            d.faultsGet().downloadCutFrames = k;
            d.faultsGet().downloadCutUnplug = w[4] == "unplug";
        });
        if (!hub) throw KyException("No recording hub matches '%s'", w[1]);
        return {};
    }

    static KyString liveClass(KySimulator& s, const KyStringArray& w) {
        // "-" gives an empty class, which clears the override.
        const KyString cls = w[2] == "-" ? KyString() : w[2];
        s.selectionEach(w[1], [&](KySimDevice& d) { d.liveClassOverrideSet(cls); });
        return {};
    }

    static KyString battery(KySimulator& s, const KyStringArray& w) {
        bool ok = false;
        const unsigned percent = w[2].qt().toUInt(&ok);
        // The range is checked before any device changes; a text that does not parse fails as
        // well.
        if (!ok || percent > 100) throw KyException("'%s' is no percentage", w[2]);
        s.selectionEach(w[1], [&](KySimDevice& d) { d.powerLevelSet(percent); });
        return {};
    }

    static KyString wait(KySimulator& s, const KyStringArray& w) {
        // Waits at most MS milliseconds and returns early once stop has run; because stopped_
        // stays true, every later wait returns at once.
        std::unique_lock<std::mutex> g(s.stopLock_);
        s.stopCond_.wait_for(g, std::chrono::milliseconds(w[1].toUInt64()),
                             [&s] { return s.stopped_; });
        return {};
    }
};

// One command of the text language: its name, the words it needs after the
// name, its line of help (none: an alias kept out of the help) and its work.
struct KySimulator::Command {
    const char* name;
    // The count excludes the name, so commandDo needs more than args words.
    size_t args;
    const char* synopsis;
    // A null help keeps the row out of commandsHelpGet, as for the plug alias.
    const char* help;
    KyString (*run)(KySimulator& sim, const KyStringArray& words);
};

const std::vector<KySimulator::Command>& KySimulator::commandsGet() {
    // The table is built on first use; its order is the help's order, and the first row whose name
    // matches wins.
    static const std::vector<Command> table = {
        {"list", 0, "list", "ports, links, terminals and devices", &Commands::list},
        {"unplug", 1, "unplug PORT", "the port vanishes", &Commands::unplug},
        {"replug", 1, "replug PORT", "the port comes back", &Commands::replug},
        {"plug", 1, nullptr, nullptr, &Commands::replug},
        {"powercycle", 1, "powercycle SEL", "off and on: bus address 255, state reset",
         &Commands::powerCycle},
        {"silence", 2, "silence SEL on|off", "no answers at all", &Commands::silence},
        {"corrupt", 2, "corrupt SEL N|on|off", "the next N answers (on: all) fail their CRC",
         &Commands::corrupt},
        {"drop", 2, "drop SEL N|on|off", "the next N answers (on: all) are lost", &Commands::drop},
        {"fwid", 3, "fwid PORT/SERIAL serial N|version V", "the firmware id changes",
         &Commands::fwId},
        {"vunbad", 2, "vunbad SEL fails|malformed|headerless|badname", "a bad recording appears",
         &Commands::vunBad},
        {"vuncut", 4, "vuncut SEL N K silent|unplug",
         "the N-th download from now stops after K frames; the line stays silent or the port "
         "vanishes",
         &Commands::vunCut},
        {"liveclass", 2, "liveclass SEL CLASS|-", "live records of another class (-: its own)",
         &Commands::liveClass},
        {"battery", 2, "battery SEL PERCENT", "the battery is charged to PERCENT (0..100)",
         &Commands::battery},
        {"wait", 1, "wait MS", "pause (for scripts)", &Commands::wait},
    };
    return table;
}

KyString KySimulator::commandsHelpGet() {
    KyStringArray lines;
    for (const Command& c : commandsGet()) {
        if (!c.help) continue;
        const QString synopsis = QString::fromUtf8(c.synopsis);
        // The synopsis is padded to 38 columns so the help texts line up.
        lines.push_back(KyString("  " + synopsis.leftJustified(38) + " " + c.help));
    }
    lines.push_back(
        "SEL is PORT (every device on it) or PORT/SERIAL. Each command is answered by one");
    lines.push_back("reply starting with \"ok\" or \"error:\".");
    return lines.join("\n");
}

KyString KySimulator::commandRun(const KyString& line) {
    KyStringArray words = KyStringArray::split(line.trimmed(), " ", true);
    // Blank lines and lines starting with # answer "ok" without running anything.
    if (words.empty() || words[0].startsWith("#")) return "ok";
    try {
        KyString more = commandDo(words);
        if (more.isEmpty()) return "ok";
        // Text starting with a newline, like list's, follows "ok" directly, so it starts on the
        // next line; other text follows after a space.
        return more.startsWith("\n") ? "ok" + more : "ok " + more;
    } catch (const KyException& e) {
        return "error: " + e.messageGet();
    }
}

KyString KySimulator::commandDo(const KyStringArray& words) {
    const KyString& name = words[0];
    for (const Command& c : commandsGet()) {
        if (!(name == c.name)) continue;
        // words includes the name, so unplug, with args 1, needs at least 2 words.
        if (words.size() <= c.args) throw KyException("'%s' needs more arguments", name);
        return c.run(*this, words);
    }
    throw KyException("Unknown command '%s'", name);
}

KyString KySimulator::listGet() const {
    KyStringArray lines;
    for (const KyString& name : portNamesGet()) {
        auto server = serverGet(name);
        KyString pts = server->ptsPathGet();
        KyString line = KyString::format("%s %s %s", name, server->linkPathGet(),
                                         pts.isEmpty() ? KyString("unplugged") : pts);
        // Serial 0 visits every device on the port, appending each as family:serial@address.
        server->portGet()->deviceWith(0, [&](KySimDevice& d) {
            line += KyString::format(" %s:%u@%u", d.familyGet(), d.serialGet(),
                                     unsigned(d.addressGet()));
        });
        lines.push_back(line);
    }
    // The leading newline makes commandRun put the listing on the lines after "ok".
    return "\n" + lines.join("\n");
}
