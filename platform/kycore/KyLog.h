#pragma once
// The application log: thread-safe, kept in memory for the log view, echoed to
// stderr, and handed to any sinks (the GUI's log frame adds one).
#include <functional>

#include "kycore/KyDateTime.h"
#include "kycore/KyString.h"

class KyLog {
public:
    enum Level { Debug, Info, Warning, Error };
    struct Entry {
        KyDateTime ts;
        Level level;
        KyString text;
    };
    using Sink = std::function<void(const Entry&)>;

    static void debug(const KyString& text) { write(Debug, text); }
    static void info(const KyString& text) { write(Info, text); }
    static void warning(const KyString& text) { write(Warning, text); }
    static void error(const KyString& text) { write(Error, text); }
    static void write(Level level, const KyString& text);

    // Sinks are called on the writing thread, outside the log's lock.
    static int sinkAdd(Sink sink);
    static void sinkRemove(int id);
    // The most recent entries (at most the kept count).
    static std::vector<Entry> entriesGet();
    static void entriesClear();
    // Whether entries are echoed to stderr (default on).
    static void echoSet(bool on);
    // An entry as one line of text: "<time> [<level>] <text>".
    static KyString lineFormat(const Entry& e);
};
