/*
 * Reads a report template from XML, throwing KyException at the first problem found. parse checks
 * the root element, then reads page set-up, the texts, the optional group, the query and the
 * columns, in that order. Where an optional element is absent, the defaults of KyReportTemplate
 * stay. For each element name, only the first such element is read.
 */
#include "report/KyReportTemplate.h"

#include <QDomDocument>
#include <QFile>

#include "kycore/KyException.h"

namespace {

// A missing attribute gives the fallback. A value that is not a number, or is negative, throws, so
// "0" is accepted.
double numberAttr(const QDomElement& e, const char* name, double fallback) {
    if (!e.hasAttribute(name)) return fallback;
    bool ok = false;
    const double v = e.attribute(name).toDouble(&ok);
    if (!ok || v < 0)
        throw KyException("Report template: '%s' of <%s> is not a number", KyString(name),
                          KyString(e.tagName()));
    return v;
}

void pageRead(const QDomElement& e, KyReportTemplate& t) {
    // Without <page> the template keeps A4, portrait and the default margins.
    if (e.isNull()) return;
    const QString size = e.attribute("size", "A4");
    static const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
        {"A3", QPageSize::A3},
        {"A4", QPageSize::A4},
        {"A5", QPageSize::A5},
        {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal}};
    bool known = false;
    // Names are compared without case, so "a4" and "LETTER" are accepted.
    for (const auto& [name, id] : sizes)
        if (size.compare(name, Qt::CaseInsensitive) == 0) {
            t.pageSize = QPageSize(id);
            known = true;
        }
    if (!known) throw KyException("Report template: unknown page size '%s'", KyString(size));
    const QString o = e.attribute("orientation", "portrait");
    if (o != "portrait" && o != "landscape")
        throw KyException("Report template: unknown orientation '%s'", KyString(o));
    t.orientation = o == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Margins are in millimetres, in the order left, top, right, bottom.
    t.marginsMm = QMarginsF(numberAttr(e, "left", 15), numberAttr(e, "top", 12),
                            numberAttr(e, "right", 15), numberAttr(e, "bottom", 12));
}

void columnsRead(const QDomElement& e, KyReportTemplate& t) {
    if (e.isNull()) throw KyException("Report template: <columns> is missing");
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == "described") {
            // The position is the number of columns before it. Example: column, described, column
            // gives describedAt 1.
            if (t.describedAt >= 0)
                throw KyException("Report template: <described> is given twice");
            t.describedAt = int(t.columns.size());
            t.describedWidth = numberAttr(c, "width", 1);
            continue;
        }
        if (c.tagName() != "column")
            throw KyException("Report template: unknown element <%s> in <columns>",
                              KyString(c.tagName()));
        KyReportColumn col;
        col.field = c.attribute("field");
        if (col.field.isEmpty()) throw KyException("Report template: a <column> without a field");
        // Without a label, the column's heading is its field name.
        col.label = c.attribute("label", col.field.qt());
        col.format = c.attribute("format");
        col.width = numberAttr(c, "width", 1);
        col.kind = KyReportColumn::kindFromName(c.attribute("type"));
        t.columns.push_back(col);
    }
}

}  // namespace

KyReportTemplate KyReportTemplate::load(const KyString& path) {
    QFile f(path.qt());
    if (!f.open(QIODevice::ReadOnly))
        throw KyException("Could not load report template '%s'", path);
    return parse(f.readAll(), path);
}

KyReportTemplate KyReportTemplate::parse(const QByteArray& xml, const KyString& origin) {
    QDomDocument doc;
    QString error;
    int line = 0;
    // The parser's message gets its line number added.
    if (!doc.setContent(xml, &error, &line))
        throw KyException("Report template '%s': %s", origin,
                          KyString::format("%s (line %d)", KyString(error), line));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != "report")
        throw KyException("Report template '%s': the root element is not <report>", origin);
    KyReportTemplate t;
    pageRead(root.firstChildElement("page"), t);
    // A missing title, header or footer element gives an empty text.
    t.title = root.firstChildElement("title").text();
    t.pageHeader = root.firstChildElement("pageHeader").text();
    t.pageFooter = root.firstChildElement("pageFooter").text();
    const QDomElement g = root.firstChildElement("group");
    if (!g.isNull()) {
        t.group.field = g.attribute("by");
        if (t.group.field.isEmpty()) throw KyException("Report template: <group> without 'by'");
        t.group.text = g.text();
        t.group.label = g.attribute("label");
        // The value is truncated and at least 1: "2.7" gives 2 lines and "0" gives 1.
        t.group.lines = std::max(1, int(numberAttr(g, "lines", 1)));
    }
    const QDomElement q = root.firstChildElement("query");
    t.query = q.text().trimmed();
    if (t.query.isEmpty()) throw KyException("Report template: <query> is missing or empty");
    // Without a key attribute the key column is "id".
    t.keyField = q.attribute("key", "id");
    columnsRead(root.firstChildElement("columns"), t);
    return t;
}
