/*
 * Keeps the process log in one lazily built state behind a mutex. Every write becomes an Entry
 * that entryAdd stores, trims to the kept count, then echoes and hands to sinks outside the lock.
 * Formatted entries keep their English format and arguments so the shown text can be translated
 * later.
 */
#include "kycore/KyLog.h"

#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace {
// Once 5000 entries are held, each new one drops the oldest.
constexpr size_t kKept = 5000;

struct LogState {
    std::mutex lock;                   // guards everything below
    std::deque<KyLog::Entry> entries;  // guarded by lock
    std::map<int, KyLog::Sink> sinks;  // guarded by lock
    // Ids start at 1 and are never reused, so a removed id stays unknown.
    int nextSink = 1;                  // guarded by lock
    bool echo = true;                  // guarded by lock
};

LogState& state() {
    // Built on first use, so code running during static initialisation can log.
    static LogState s;
    return s;
}

const char* levelName(KyLog::Level l) {
    switch (l) {
        case KyLog::Debug:
            return "debug";
        case KyLog::Info:
            return "info";
        case KyLog::Warning:
            return "warning";
        case KyLog::Error:
            return "error";
    }
    // Only reached for a value outside the enum.
    return "";
}

void entryAdd(KyLog::Entry e) {
    std::vector<KyLog::Sink> sinks;
    bool echo;
    {
        auto& s = state();
        std::lock_guard<std::mutex> l(s.lock);
        s.entries.push_back(e);
        if (s.entries.size() > kKept) s.entries.pop_front();
        // Sinks are copied so they run without the lock and may log or add or remove sinks
        // themselves. One removed meanwhile can still get this entry.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        echo = s.echo;
    }
    if (echo) std::fprintf(stderr, "%s\n", KyLog::lineFormat(e).toStdString().c_str());
    for (auto& sink : sinks) sink(e);
}

}  // namespace

void KyLog::write(Level level, const KyString& text) {
    // The empty format makes shownTextGet return the text unchanged.
    entryAdd(Entry{KyDateTime::now(), level, text, {}, {}, {}});
}

void KyLog::write(Level level, const KyString& format, std::vector<KyString::Arg> args,
                  const KyString& domain) {
    // The English text is filled now; the format and args are kept so the shown line can be
    // retranslated.
    KyString text = KyString::formatArgs(format, args);
    entryAdd(Entry{KyDateTime::now(), level, std::move(text), format, std::move(args), domain});
}

int KyLog::sinkAdd(Sink sink) {
    auto& s = state();
    std::lock_guard<std::mutex> l(s.lock);
    s.sinks[s.nextSink] = std::move(sink);
    return s.nextSink++;
}

void KyLog::sinkRemove(int id) {
    auto& s = state();
    std::lock_guard<std::mutex> l(s.lock);
    s.sinks.erase(id);
}

std::vector<KyLog::Entry> KyLog::entriesGet() {
    auto& s = state();
    std::lock_guard<std::mutex> l(s.lock);
    return {s.entries.begin(), s.entries.end()};
}

void KyLog::entriesClear() {
    auto& s = state();
    std::lock_guard<std::mutex> l(s.lock);
    s.entries.clear();
}

void KyLog::echoSet(bool on) {
    auto& s = state();
    std::lock_guard<std::mutex> l(s.lock);
    s.echo = on;
}

KyString KyLog::Entry::shownTextGet() const {
    if (format.isEmpty()) return text;
    return KyString::formatArgs(KyStringI18n::translate(format, domain), args);
}

KyString KyLog::lineFormat(const Entry& e) {
    return e.ts.textGet().qt() + " [" + levelName(e.level) + "] " + e.text.qt();
}

KyString KyLog::lineShownFormat(const Entry& e) {
    return e.ts.textGet().qt() + " [" + KyStringI18n::translate(levelName(e.level)).qt() + "] " +
           e.shownTextGet().qt();
}
