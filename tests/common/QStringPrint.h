#pragma once
// Readable texts in test failures: GoogleTest prints a QString as its text.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
