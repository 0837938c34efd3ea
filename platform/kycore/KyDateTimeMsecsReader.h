#pragma once
// Stored time stamps read as milliseconds since the epoch, a million at a time
// (a chart's x values): the same number as
// KyDateTime::fromText(text).qt().toMSecsSinceEpoch(), without asking the time
// zone for each. The local time's offset from UTC is looked up once per hour of
// local time; an hour with a clock change in it, and any text not in the
// stored form, is left to the caller's exact way.
#include <QtGlobal>
#include <limits>
#include <optional>

class KyDateTimeMsecsReader {
public:
    // UTF-8 bytes of a stored text; null when the caller must take the exact way.
    std::optional<qint64> read(const char* utf8, qsizetype bytes);

private:
    // The local hour (local milliseconds / one hour) of offsetMs_; one reader, one thread.
    qint64 hour_ = std::numeric_limits<qint64>::min();
    std::optional<qint64> offsetMs_;  // null: the hour has a clock change
};
