/*
 * Writes a grouped grid's model into a one-sheet workbook. run refuses a model with too many rows,
 * gives each column its width before any cell is written, puts the bold column titles in row 0,
 * then writes either the plain records or, for each group, a row with the group's text in the
 * first column followed by that group's records. recordsWrite moves a row counter that it shares
 * with run through the records under one parent. cellWrite picks a date, number or text cell for
 * each value.
 */
#include "widgets/KyGridXlsxExport.h"

#include "db/TField.h"
#include "kycore/KyException.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyXlsxWriter.h"

namespace {

void cellWrite(KyXlsxWriter& out, int row, int column, const TField* f, const KyVariant& v) {
    // An empty value leaves its cell blank rather than writing an empty text.
    if (v.isEmpty()) return;
    // A value counts as a number only when its field's type is numeric as well; a numeric value in
    // a text field stays text.
    if (v.kind() == KyVariant::Kind::DateTime)
        out.dateTimeWrite(row, column, v.asDateTime().qt());
    else if (v.isNumeric() && fieldTypeIsNumeric(f->DataType()))
        out.numberWrite(row, column, v.asDouble());
    else
        out.textWrite(row, column, v.asString());
}

void recordsWrite(KyXlsxWriter& out, int& row, const KyDataSetGroupModel& model,
                  const QModelIndex& parent) {
    const int columns = int(model.columnsGet().size());
    // row is the caller's counter, advanced once per record, so the next group's row follows the
    // last record written here.
    for (int r = 0; r < model.rowCount(parent); ++r, ++row) {
        for (int c = 0; c < columns; ++c) {
            const QModelIndex idx = model.index(r, c, parent);
            // A column without a field gets no cell.
            if (const TField* f = model.columnFieldGet(c))
                cellWrite(out, row, c, f, model.valueGet(idx));
        }
    }
}

// The widths the report's workbook gives its columns: the group texts, time
// stamps in full, and the rest.
double columnWidthOf(const KyDataSetGroupModel& model, int column) {
    // When grouped, the first column also carries the group texts, so it is the wide one.
    if (column == 0 && model.groupCountGet() > 0) return 40;
    const TField* f = model.columnFieldGet(column);
    return f && (f->DataType() == ftDateTime || f->DataType() == ftDate) ? 24 : 14;
}

}  // namespace

void KyGridXlsxExport::run(const KyDataSetGroupModel& model, const KyString& path) {
    // The title row, one row per group and one per record: 3 groups over 100 records need 104
    // rows.
    const int rows = 1 + model.groupCountGet() + model.recordCountGet();
    if (rows > KyXlsxWriter::rowsMax)
        throw KyException("%d rows do not fit into one sheet of %s", rows, path);
    KyXlsxWriter out(path);
    out.sheetAdd();
    const auto& columns = model.columnsGet();
    // Widths first: the sheet's columns are written out with its first row.
    for (size_t c = 0; c < columns.size(); ++c)
        out.columnWidthSet(int(c), int(c), columnWidthOf(model, int(c)));
    for (size_t c = 0; c < columns.size(); ++c) out.boldTextWrite(0, int(c), columns[c].header);
    int row = 1;
    if (model.groupCountGet() == 0) {
        recordsWrite(out, row, model, {});
    } else {
        for (int g = 0; g < model.groupCountGet(); ++g) {
            const QModelIndex group = model.index(g, 0);
            // row++ gives the group text a row of its own, above its records.
            out.textWrite(row++, 0, model.data(group).toString());
            recordsWrite(out, row, model, group);
        }
    }
    out.close();
}
