#pragma once
// How the script stores data objects: which data table an object's class
// belongs to, and the insert of one object into a data table. The insert
// names its columns and takes every value as a bound parameter, so nothing a
// device reports (or a recording's file holds) becomes SQL text.
//
// The shapes and the luminance rule are the families' rows (TrovikFamilies).
// Stateless: the rows are fixed; safe from any thread.
#include <vector>

#include "core/families/KyDeviceFamily.h"
#include "kycore/KyVariant.h"

class KyReflectedClassIntf;

namespace corescript {

class KysDataSave {
public:
    // A data-object class that can be stored in a table, with its columns,
    // and the family that stores it.
    struct Shape {
        const KyFamilySaveShape* shape;
        const KyDeviceFamily* family;
    };
    // Every family's shapes, in the order of the rows.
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
