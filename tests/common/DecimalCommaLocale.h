#pragma once
// While it lives, the process is in a locale with a decimal comma, as Qt puts it from a
// Russian environment: ru_RU.UTF-8, compiled by localedef into a folder of its own.
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <string>

#include "tests/common/TestUtil.h"

namespace testutil {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
        const QString path = dir_.filePath("ru_RU.UTF-8");
        const CommandResult made =
            commandRun("localedef", {"-i", "ru_RU", "-f", "UTF-8", path}, 120000);
        why_ = made.err;
        if (!QFile::exists(path)) return;
        qputenv("LOCPATH", QFile::encodeName(dir_.path()));
        if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) return;
        char probe[8];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        active_ = std::string(probe) == "0,5";
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, before_.c_str());
        qunsetenv("LOCPATH");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool isActive() const { return active_; }
    // What localedef said, when the locale is not active.
    std::string whyGet() const { return why_.toStdString(); }

private:
    QTemporaryDir dir_;
    std::string before_;
    QString why_;
    bool active_ = false;
};

}  // namespace testutil
