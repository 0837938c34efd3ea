/*
 * Shows a data set as a flat table and keeps it in step through its own data source, whose data
 * events are routed to onDataEvent. reset() rebuilds the column names and the row count inside one
 * model reset, and views are shown only those cached values. Cells are read by row number through
 * ValueAtRow, so showing a cell never touches the cursor. Cursor moves are passed on as
 * currentRowChanged. An optional fill callback can answer any role before the model's own display
 * and tooltip text.
 */
#include "widgets/KyDataSetModel.h"

#include "db/TDataSet.h"
#include "db/TDataSource.h"

KyDataSetModel::KyDataSetModel(QObject* parent)
    : QAbstractTableModel(parent), source_(new TDataSource()) {
    // The callback lives in source_, which the destructor deletes, so the captured this never
    // outlives the model.
    source_->OnDataEvent = [this](TDataSource*, TDataEvent e) { onDataEvent(e); };
}

KyDataSetModel::~KyDataSetModel() {
    delete source_;
}

void KyDataSetModel::dataSetSet(TDataSet* ds, const KyStringArray& fieldNames) {
    names_ = fieldNames;
    // The set is attached before reset() so that the column list is built from the new set's
    // fields.
    source_->SetDataSet(ds);
    reset();
}

TDataSet* KyDataSetModel::dataSetGet() const {
    return source_->DataSet();
}

int KyDataSetModel::currentRowGet() const {
    const TDataSet* ds = dataSetGet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
    // The record number counts from 1, so record 3 is row 2.
    return ds->RecNo() - 1;
}

void KyDataSetModel::onDataEvent(int event) {
    switch (TDataEvent(event)) {
        case deDataSetChange:
            reset();
            // A reset drops the views' selection, so the current row is announced again for the
            // view to reselect it.
            emit currentRowChanged(currentRowGet());
            break;
        case deRecordChange:
            // A pending edit is not shown; the posted row comes as a set change.
            break;
        case deDataSetScroll:
            emit currentRowChanged(currentRowGet());
            break;
        case deUpdateState: {
            const TDataSet* ds = dataSetGet();
            // Opening or closing changes the rows; edit states do not.
            if (!ds || !ds->Active() || rows_ != ds->RecordCount()) reset();
            break;
        }
    }
}

void KyDataSetModel::reset() {
    beginResetModel();
    columns_.clear();
    TDataSet* ds = dataSetGet();
    if (!names_.empty()) {
        // Named columns are kept even when the set lacks the field; fieldAt then returns null and
        // those cells stay empty.
        columns_.assign(names_.begin(), names_.end());
    } else if (ds) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->Visible()) columns_.push_back(ds->Fields(i)->FieldName());
    }
    // An inactive or missing set shows no rows.
    rows_ = ds && ds->Active() ? ds->RecordCount() : 0;
    endResetModel();
}

TField* KyDataSetModel::fieldAt(int column) const {
    TDataSet* ds = dataSetGet();
    if (!ds || column < 0 || column >= int(columns_.size())) return nullptr;
    return ds->FindField(columns_[size_t(column)]);
}

int KyDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int KyDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant KyDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    // The callback is asked first for every role, so it can override display and tooltip text too.
    if (fill_) {
        QVariant v = fill_(index.row(), index.column(), role);
        if (v.isValid()) return v;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const TDataSet* ds = dataSetGet();
    const TField* f = fieldAt(index.column());
    // The row count may lag the data set until its change is heard.
    if (!f || !ds->Active() || index.row() >= ds->RecordCount()) return {};
    return ds->ValueAtRow(index.row(), f).asString().qt();
}

QVariant KyDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // The field's display label is preferred. A named field the set lacks shows its raw name.
    if (const TField* f = fieldAt(section)) return f->DisplayLabel().qt();
    if (section >= 0 && section < int(columns_.size())) return columns_[size_t(section)].qt();
    return {};
}
