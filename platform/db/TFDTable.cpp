/*
 * Builds a SELECT of every column of the named table, ordered by the ';'-separated fields, and
 * hands it to SetSQL. Each name is checked against a plain-identifier pattern before it is stored.
 */
#include "db/TFDTable.h"

#include <QRegularExpression>

#include "kycore/KyException.h"

namespace {

const KyString& identifierChecked(const KyString& name) {
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(name.qt()).hasMatch()) throw KyException("Invalid identifier '%s'", name);
    return name;
}

}  // namespace

void TFDTable::SetTableName(const KyString& name) {
    identifierChecked(name);
    table_ = name;
    sqlBuild();
}

void TFDTable::SetIndexFieldNames(const KyString& names) {
    // Each name is checked trimmed, but the text is stored as given; sqlBuild trims again.
    for (const KyString& n : KyStringArray::split(names, ";")) identifierChecked(n.trimmed());
    order_ = names;
    sqlBuild();
}

void TFDTable::sqlBuild() {
    // Without a table name no statement is built yet.
    if (table_.isEmpty()) return;
    KyString sql = "SELECT * FROM [" + table_ + "]";
    KyStringArray cols;
    for (const KyString& n : KyStringArray::split(order_, ";"))
        cols.push_back("[" + n.trimmed() + "]");
    if (!cols.empty()) sql += " ORDER BY " + cols.join(", ");
    SetSQL(sql);
}
