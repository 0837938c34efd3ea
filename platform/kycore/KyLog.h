#pragma once
// The application log: thread-safe, kept in memory for the log view, echoed to
// stderr, and handed to any sinks (the GUI's log frame adds one).
//
// A message written here as a string literal is kept as it was made: the
// English format and the values that fill it. The log page shows it in the
// language chosen when it is shown (so a language switch reaches the lines
// logged before it, the start-up's included); the echo and `Entry::text` are
// English. A ready text (a KyString: an exception's message, already in the
// user's language when it was thrown) is kept and shown as it stands.
#include <cstddef>
#include <functional>
#include <vector>

#include "kycore/KyDateTime.h"
#include "kycore/KyString.h"
#include "kycore/KyStringI18n.h"

class KyLog {
public:
    enum Level { Debug, Info, Warning, Error };
    struct Entry {
        KyDateTime ts;
        Level level;
        KyString text;                    // in English: the format filled in, or the ready text
        KyString format;                  // empty for a ready text
        std::vector<KyString::Arg> args;  // what fills the format
        KyString domain;                  // where the format's translation is looked up
        // The message in the current language.
        KyString shownTextGet() const;
    };
    using Sink = std::function<void(const Entry&)>;

    // A message made here: an English format (a string literal, translated
    // in the program's domain when shown) and its values.
    template <size_t N, class... A>
    static void debug(const char (&format)[N], const A&... a) {
        write(Debug, format, {KyString::Arg(a)...});
    }
    template <size_t N, class... A>
    static void info(const char (&format)[N], const A&... a) {
        write(Info, format, {KyString::Arg(a)...});
    }
    template <size_t N, class... A>
    static void warning(const char (&format)[N], const A&... a) {
        write(Warning, format, {KyString::Arg(a)...});
    }
    template <size_t N, class... A>
    static void error(const char (&format)[N], const A&... a) {
        write(Error, format, {KyString::Arg(a)...});
    }

    // A ready text, shown as it stands.
    static void debug(const KyString& text) { write(Debug, text); }
    static void info(const KyString& text) { write(Info, text); }
    static void warning(const KyString& text) { write(Warning, text); }
    static void error(const KyString& text) { write(Error, text); }
    static void write(Level level, const KyString& text);
    // A message with its format translated in domain (a plug-in's own) when shown.
    static void write(Level level, const KyString& format, std::vector<KyString::Arg> args,
                      const KyString& domain = KyStringI18n::defaultDomain);

    // Sinks are called on the writing thread, outside the log's lock.
    static int sinkAdd(Sink sink);
    static void sinkRemove(int id);
    // The most recent entries (at most the kept count).
    static std::vector<Entry> entriesGet();
    static void entriesClear();
    // Whether entries are echoed to stderr (default on).
    static void echoSet(bool on);
    // An entry as one line of text: "<time> [<level>] <text>", in English.
    static KyString lineFormat(const Entry& e);
    // The same line in the current language, as the log page shows it.
    static KyString lineShownFormat(const Entry& e);
};
