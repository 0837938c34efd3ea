#pragma once
// The whole simulator: named ports, each with its instruments and its
// pseudo-terminal, and the small text language (commandsHelpGet) that
// scripts, the program's standard input and tests use to act out faults.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/devsim/lib/KySimPtyServer.h"

class KySimulator {
public:
    // Ports are served at `speed` baud and published in `folder`; readings are
    // drawn from `seed` and timed by `clock` (a running one when null).
    KySimulator(uint64_t seed, uint32_t speed, const KyString& folder,
                std::shared_ptr<KySimClock> clock = nullptr);
    ~KySimulator();

    // Adds a port without instruments (nothing when it exists).
    void portAdd(const KyString& name);
    // Adds an instrument of the family to the port (made when new); serial 0
    // takes the next free one, devType 0 the family's first. Returns the serial.
    uint32_t deviceAdd(const KyString& port, const KyString& family, uint32_t serial = 0,
                       uint32_t devType = 0);
    // Parses "PORT:FAMILY[:SERIAL[:TYPE]]" and adds that instrument.
    uint32_t deviceAddSpec(const KyString& spec);

    // Publishes every port; throws KyException when one cannot be published.
    void plugAll();
    void unplugAll();

    KyStringArray portNamesGet() const;
    std::shared_ptr<KySimPtyServer> serverGet(const KyString& port) const;
    const std::shared_ptr<KySimClock>& clockGet() const { return clock_; }

    // Carries out one command; the reply starts with "ok" or "error:".
    KyString commandRun(const KyString& line);
    static KyString commandsHelpGet();
    // Ends every "wait" now and later: the simulator is shutting down.
    void stop();

private:
    struct Command;
    struct Commands;  // the commands' work
    // The command language as data: what commandDo looks up and the help lists.
    static const std::vector<Command>& commandsGet();
    KyString commandDo(const KyStringArray& words);
    // Runs fn on the selected instruments; throws KyException when none match.
    void selectionEach(const KyString& sel, const std::function<void(KySimDevice&)>& fn);
    std::shared_ptr<KySimPtyServer> serverFind(const KyString& port) const;
    KyString listGet() const;

    const uint64_t seed_;
    const uint32_t speed_;
    const KyString folder_;
    const std::shared_ptr<KySimClock> clock_;
    mutable std::mutex lock_;  // guards servers_ and nextSerial_
    std::map<KyString, std::shared_ptr<KySimPtyServer>> servers_;
    uint32_t nextSerial_ = 1001;
    std::mutex stopLock_;  // guards stopped_
    std::condition_variable stopCond_;
    bool stopped_ = false;
};
