/*
 * Maps data objects to the families' save shapes and builds the parameterized INSERT for one
 * object. shapesGet and preparedGet each build a fixed table once, in the same order, so a shape's
 * index in one is its index in the other. shapeFind picks the shape by class name and table, and
 * dtableGuess and saveQryConstruct both build on it.
 */
#include "corescript/KysDataSave.h"

#include "core/families/TrovikFamilies.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassIntf.h"

namespace corescript {

const std::vector<KysDataSave::Shape>& KysDataSave::shapesGet() {
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> out;
        for (const KyDeviceFamily* f : TrovikFamilies::all())
            for (const KyFamilySaveShape& s : f->saveShapes) out.push_back({&s, f});
        return out;
    }();
    return shapes;
}

KyIntfPtr<KyReflectedClassIntf> KysDataSave::objectGet(const KyVariant& v) {
    auto obj = v.asIntf<KyReflectedClassIntf>();
    if (!obj) throw KyException("The data object is missing");
    return obj;
}

const KysDataSave::Shape* KysDataSave::shapeFind(const KyReflectedClassIntf& obj,
                                                 const KyString& table) {
    // The object's own class name first, then its ancestors' (run on every save).
    const auto shapeOf = [&](const KyString& name) -> const Shape* {
        for (const Shape& s : shapesGet())
            if (name.qt() == QLatin1String(s.shape->className) &&
                (table.isEmpty() || table.qt() == QLatin1String(s.shape->table)))
                return &s;
        return nullptr;
    };
    // The type name is tried before walking the class chain from the object's own class up to the
    // root, so a subclass without a shape of its own is saved with its nearest ancestor's shape.
    if (const Shape* s = shapeOf(obj.typeNameGet())) return s;
    for (const KyClassInfo* c = &obj.classInfoGet(); c; c = c->ancestorGet())
        if (const Shape* s = shapeOf(c->nameGet())) return s;
    return nullptr;
}

KyVariant KysDataSave::dtableGuess(const KyVariantArray& args) {
    const auto obj = objectGet(args.at(0));
    const Shape* s = shapeFind(*obj, {});
    if (!s) throw KyException("No data table takes data objects of class '%s'", obj->typeNameGet());
    // The family's luminance rule: the record carries the working mode it was taken in.
    static const KyString opmode = QStringLiteral("opmode");
    const KyFamilyDtableRule& rule = s->family->dtable;
    // Only families whose rule works by working mode look at opmode. Without that property, or
    // under another rule, the answer is the shape's fixed table.
    if (rule.by == KyFamilyDtableRule::byOpmodeKind)
        if (const std::optional<KyVariant> mode = obj->propertyFind(opmode))
            return KyVariant(rule.tableOf(mode->asUInt32(), 0));
    return KyVariant(s->shape->table);
}

const KysDataSave::Prepared& KysDataSave::preparedGet(const Shape& s) {
    // Made once per shape: a reading is saved every second per device.
    static const std::vector<Prepared> prepared = [] {
        std::vector<Prepared> out;
        for (const Shape& shape : shapesGet()) {
            Prepared& p = out.emplace_back();
            // Session id and time stamp always take the first two places, and each column then
            // adds a name and a mark. For example, columns a and b give "[session_id], [ts], [a],
            // [b]" and "?, ?, ?, ?".
            QString columns = QStringLiteral("[session_id], [ts]");
            QString marks = QStringLiteral("?, ?");
            for (const KyFamilyColumn& c : shape.shape->columns) {
                columns += QStringLiteral(", [%1]").arg(QLatin1String(c.column));
                marks += QStringLiteral(", ?");
                p.properties.push_back(QString(QLatin1String(c.property)));
            }
            p.insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                           .arg(QLatin1String(shape.shape->table), columns, marks);
        }
        return out;
    }();
    // The index is s's position in shapesGet(), so s must be an element of that vector; at throws
    // when the index falls outside it.
    return prepared.at(size_t(&s - shapesGet().data()));
}

KyVariant KysDataSave::saveQryConstruct(const KyVariantArray& args) {
    const KyString table = args.at(0).asString();
    const auto obj = objectGet(args.at(1));
    const Shape* s = shapeFind(*obj, table);
    if (!s)
        throw KyException("Data objects of class '%s' cannot be stored in the table '%s'",
                          obj->typeNameGet(), table);
    static const KyString hasOutdoors = QStringLiteral("hasOutdoors");
    const std::optional<KyVariant> outdoorsValue = obj->propertyFind(hasOutdoors);
    // An object without a hasOutdoors property counts as having outdoors data, so all of its
    // columns are filled.
    const bool outdoors = !outdoorsValue || outdoorsValue->asBool();
    const Prepared& prepared = preparedGet(*s);
    const std::vector<KyFamilyColumn>& columns = s->shape->columns;
    std::vector<KyVariant> values;
    values.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        KyVariant v;
        if (outdoors || !columns[i].needsOutdoors)
            v = obj->propertyFind(prepared.properties[i]).value_or(KyVariant());
        // Columns that need outdoors data on an object without it, and properties the object lacks
        // or leaves empty, are bound as SQL null. The values hold only the shape's columns, so the
        // session id and time stamp are bound ahead of them.
        values.push_back(v.isEmpty() ? KyVariant::null : std::move(v));
    }
    std::vector<KyVariant> insert;
    insert.reserve(2);
    insert.emplace_back(prepared.insert);
    insert.emplace_back(std::move(values));
    return KyVariant(std::move(insert));
}

}  // namespace corescript
