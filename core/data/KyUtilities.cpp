/*
 * Applies column descriptions to a data set's fields, translates the marked labels this produces,
 * cuts full ids down to their first two parts, and moves data sets of the data access layer to and
 * from byte buffers. colInfosApply wraps every translatable piece of a label in "##" markers, and
 * colLabelTranslate relies on that when it translates only the pieces between them. Both streaming
 * functions go through fdDataSetOf, so any other kind of data set makes them throw before anything
 * is read or written.
 */
#include "core/data/KyUtilities.h"

#include <QBuffer>

#include "db/KyDsControlsLocker.h"
#include "db/TFDDataSet.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"

namespace KyUtilities {

void colInfosApply(TDataSet* colInfos, TDataSet* data, bool raise, bool hide) {
    TField* name = colInfos->FieldByName("name");
    TField* fullName = colInfos->FieldByName("full_name");
    TField* unit = colInfos->FieldByName("unit");
    TField* fmt = colInfos->FieldByName("fmt");
    TField* fmtAlt = colInfos->FieldByName("fmtalt");
    // Fields are hidden only when there are descriptions to apply, so an empty description set
    // leaves every field as it was.
    if (hide && !colInfos->IsEmpty())
        for (int i = 0; i < data->FieldCount(); ++i) data->Fields(i)->SetVisible(false);
    KyDsControlsLocker locker(colInfos);
    for (colInfos->First(); !colInfos->Eof(); colInfos->Next()) {
        const KyString column = name->AsString();
        TField* f = data->FindField(column);
        if (!f) {
            if (raise) throw KyException("Required field '%s' not found", column);
            continue;
        }
        const KyString u = unit->AsString();
        f->SetVisible(true);
        f->SetDisplayLabel(u.isEmpty() ? fullName->AsString()
                                       : "##" + fullName->AsString() + "## [##" + u + "##]##");
        // A null "fmt" skips only the format; the field has already been shown and labelled.
        if (fmt->IsNull()) continue;
        const KyString alt = fmtAlt->AsString();
        const KyString format = alt.isEmpty() ? fmt->AsString() : alt;
        // An empty chosen format, or a field without a display format, leaves the field's current
        // format as it is.
        if (!format.isEmpty() && f->hasDisplayFormat()) f->SetDisplayFormat(format);
    }
}

KyString colLabelTranslate(const KyString& label) {
    const QString text = label.qt();
    if (!text.contains(QLatin1String("##"))) return KyStringI18n::translate(label);
    // Example: "##Pressure## [##bar##]##" splits into "", "Pressure", " [", "bar", "]", "", so
    // only the odd pieces, "Pressure" and "bar", are translated.
    const QStringList parts = text.split(QLatin1String("##"));
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += i % 2 ? KyStringI18n::translate(parts[i]).qt() : parts[i];
    return out;
}

KyString essentialIdFromFullId(const KyString& fullId) {
    const KyStringArray parts = KyStringArray::split(fullId, ";");
    // Example: "a;b;c" gives "a;b", while "a" alone gives an empty string.
    if (parts.size() < 2) return KyString();
    return parts[0] + ";" + parts[1];
}

namespace {
TFDDataSet* fdDataSetOf(TDataSet* ds) {
    auto* fd = dynamic_cast<TFDDataSet*>(ds);
    if (!fd) throw KyException("Only data sets of the data access layer can be streamed");
    return fd;
}
}  // namespace

KyBinBuffer dataSetToBinBuffer(TDataSet* ds) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    fdDataSetOf(ds)->SaveToStream(buf);
    return KyBinBuffer(buf.data());
}

void dataSetFromBinBuffer(const KyBinBuffer& bytes, TDataSet* ds) {
    TFDDataSet* fd = fdDataSetOf(ds);
    // Reopening empties ds first, so empty bytes leave it open with no rows.
    fd->Close();
    fd->Open();
    if (bytes.isEmpty()) return;
    // QBuffer reads from a byte array it can modify, hence the copy.
    QByteArray copy(bytes);
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    fd->LoadFromStream(buf);
}

}  // namespace KyUtilities
