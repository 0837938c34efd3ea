#pragma once
// Readable texts in test failures: GoogleTest prints a QString, and the framework's
// KyString over it, as its text, and a QStringList (a container of them) as a list of
// texts, instead of their bytes. Every test source sees this header (tests/CMakeLists.txt
// includes it first), so each value prints the same way in every file of a program.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Only the programs that build on the framework core see its text type.
#if __has_include("kycore/KyString.h")
#include "kycore/KyString.h"

inline void PrintTo(const KyString& s, std::ostream* os) {
    PrintTo(s.qt(), os);
}
#endif
