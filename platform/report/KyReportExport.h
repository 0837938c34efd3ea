#pragma once
// What every export of a prepared report shares: the progress over the
// records (start with their count, a step now and then, stop) and a file
// that is complete or not there at all.
#include <functional>

#include "kycore/KyString.h"

class KyReport;
class QSaveFile;

namespace KyReportExport {

// The records between two progress steps of an export.
constexpr int progressEvery = 5000;

// Opens path for writing through a QSaveFile, runs write on it and commits;
// throws KyException naming the path when any step fails (the old file
// stays as it was).
void fileWrite(const KyString& path, const std::function<void(QSaveFile& f)>& write);
// Starts the report's progress with its record count and returns a counter
// to call after each record; the caller stops it.
std::function<void()> progressCounter(const KyReport& r);

}  // namespace KyReportExport
