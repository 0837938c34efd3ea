#pragma once
// The report's records as CSV: a heading line, then one line per record,
// fields separated by ";", every field quoted with inner quotes doubled,
// UTF-8, CRLF line ends. With a group, its header text is the first field.
#include <string>

#include "kycore/KyString.h"

class KyReport;

class KyReportExportCsv {
public:
    static void save(KyReport& report, const KyString& path);
    static QByteArray field(const QString& text);

private:
    // Appends utf8 as one quoted field.
    static void fieldAppend(std::string& out, QByteArrayView utf8);
};
