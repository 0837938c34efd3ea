#pragma once
// Shared pieces of the GUI core tests: the fixture plug-ins' folder and the
// log lines that mention a text.
#include <QStringList>

#include "kycore/KyLog.h"
#include "kycore/KyPath.h"

namespace coreguitest {

// build/bin/testdata/coregui/modules: good_plg, noexport_plg, throw_plg,
// broken_plg (no shared object) and other.so.
inline KyString fixtureModules() {
    return KyPath::stdAppPathGet() + "testdata/coregui/modules";
}

inline QStringList logLinesWith(const QString& text) {
    QStringList out;
    for (const auto& e : KyLog::entriesGet())
        if (e.text.qt().contains(text)) out << e.text.qt();
    return out;
}

}  // namespace coreguitest
