#pragma once
// How the script stores data objects: which data table an object's class
// belongs to, and the insert of one object into a data table. The insert
// names its columns and takes every value as a bound parameter, so nothing a
// device reports (or a recording's file holds) becomes SQL text.
//
// Stateless: the class table is fixed; safe from any thread.
#include <vector>

#include "kycore/KyVariant.h"

class KyReflectedClassIntf;

namespace corescript {

class KysDataSave {
public:
    // One data-table column and the object property that fills it.
    struct Column {
        const char* column;
        const char* property;
        // Filled only while the object's "hasOutdoors" is true (else null):
        // the outdoor field and the attenuations mean nothing without it.
        bool needsOutdoors = false;
    };
    // A data-object class that can be stored in a table, with its columns.
    struct Shape {
        const char* className;
        const char* table;
        std::vector<Column> columns;
    };
    static const std::vector<Shape>& shapesGet();

    // "tvdbDtableGuessFromDataObject"(data object) → the table's name (text).
    // Throws KyException for a class no table takes.
    static KyVariant dtableGuess(const KyVariantArray& args);

    // "tvdbDataSaveQryConstruct"(table name, data object) → [statement,
    // values]: the INSERT with "?" placeholders, the session id and the time
    // stamp first, then one placeholder per item of values (a collection, in
    // that order). Throws KyException when the object's class cannot be stored
    // in that table.
    static KyVariant saveQryConstruct(const KyVariantArray& args);

private:
    static KyIntfPtr<KyReflectedClassIntf> objectGet(const KyVariant& v);
    static const Shape* shapeFind(const KyReflectedClassIntf& obj, const KyString& table);
    // What each save into a shape needs, made once: its INSERT statement and
    // the names of its properties, in the order of its columns.
    struct Prepared {
        KyString insert;
        std::vector<KyString> properties;
    };
    // For a shape of shapesGet().
    static const Prepared& preparedGet(const Shape& s);
};

}  // namespace corescript
