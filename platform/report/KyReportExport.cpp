/*
 * Helpers that every export shares: a file write that commits only when neither the callback nor
 * the device reported an error, and a counter that steps the report's progress over its records.
 */
#include "report/KyReportExport.h"

#include <QSaveFile>
#include <memory>

#include "kycore/KyException.h"
#include "report/KyReport.h"

namespace KyReportExport {

void fileWrite(const KyString& path, const std::function<void(QSaveFile& f)>& write) {
    QSaveFile f(path.qt());
    if (!f.open(QIODevice::WriteOnly))
        throw KyException("Could not write '%s': %s", path, KyString(f.errorString()));
    write(f);
    // The device error is checked before commit, so a write that failed partway never replaces the
    // file.
    if (f.error() != QFileDevice::NoError || !f.commit())
        throw KyException("Could not write '%s': %s", path, KyString(f.errorString()));
}

std::function<void()> progressCounter(const KyReport& r) {
    const int64_t total = r.recordCountGet();
    r.progressStart(int(std::min<int64_t>(total, INT32_MAX)));
    auto done = std::make_shared<int64_t>(0);
    return [&r, done] {
        // Steps only at every progressEvery-th record (5000, 10000, ...), with counts above
        // INT32_MAX capped.
        if (++*done % progressEvery == 0) r.progressStep(int(std::min<int64_t>(*done, INT32_MAX)));
    };
}

}  // namespace KyReportExport
