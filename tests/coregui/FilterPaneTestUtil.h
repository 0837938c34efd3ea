#pragma once
// Shared pieces of the data filter pane tests: column descriptions, the rows as one
// line of text, row paths and the pane's commands by name.
#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <vector>

#include "core/data/KyDbFilterFieldInfo.h"
#include "coregui/browser/KyDbFilterTreeModel.h"

namespace filterpanetest {

using Model = KyDbFilterTreeModel;

// Float columns first: a new condition names Illuminance with "0".
inline std::vector<KyDbFilterFieldInfo> infosGet() {
    return {{"[d].[e]", ftFloat, "Illuminance", "%0.1f"},
            {"[d].[kp]", ftFloat, "Pulsation", "%0.1f"},
            {"[d].[e_org]", ftFloat, "Measured", ""},
            {"[d].[n]", ftInteger, "Count", ""},
            {"[d].[id]", ftLargeint, "Record", ""},
            {"[d].[ts]", ftDateTime, "Timestamp", ""},
            {"[d].[day]", ftDate, "Day", ""},
            {"[d].[name]", ftWideString, "Name", ""},
            {"[d].[ok]", ftBoolean, "Valid", ""}};
}

// The rows: a comparison as "label op value", "AND", a scope as "(...)", NOT as
// "NOT{...}", the items of a level joined by ", ".
inline QString rowsText(const Model& m, const QModelIndex& parent = {}) {
    QStringList items;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        switch (m.kindGet(i)) {
            case Model::kindComparison:
                items << i.data().toString() + " " + m.index(r, 1, parent).data().toString() + " " +
                             m.index(r, 2, parent).data().toString();
                break;
            case Model::kindLogical:
                items << i.data().toString();
                break;
            case Model::kindScope:
                items << "(" + rowsText(m, i) + ")";
                break;
            case Model::kindUnary:
                items << i.data().toString() + "{" + rowsText(m, i) + "}";
                break;
        }
    }
    return items.join(", ");
}

// Whether every level alternates operand, logical, operand, ... and ends with an operand.
inline bool isAlternating(const Model& m, const QModelIndex& parent = {}) {
    const int n = m.rowCount(parent);
    if (n > 0 && n % 2 == 0) return false;
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if ((m.kindGet(i) == Model::kindLogical) != (r % 2 == 1)) return false;
        if (!isAlternating(m, i)) return false;
    }
    return true;
}

// "2/0": row 0 under row 2 of the root level; "-": none.
inline QModelIndex pathIndex(const Model& m, const QString& path) {
    QModelIndex i;
    if (path == "-") return i;
    for (const QString& row : path.split('/')) i = m.index(row.toInt(), 0, i);
    EXPECT_TRUE(i.isValid()) << path.toStdString();
    return i;
}

}  // namespace filterpanetest
