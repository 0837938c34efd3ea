#pragma once
// A read-only Qt item model over a data set: one row per stored row (in the
// set's order), one column per named field. It follows the set through a data
// source of its own (the set's events, never its cursor) and tells of cursor
// moves, so that a view can keep its selection on the current row. Reading a
// cell never moves the cursor. GUI thread only.
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "kycore/KyString.h"

class TDataSet;
class TDataSource;
class TField;

class KyDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's data for a role the model does not fill itself (or to replace
    // what it fills): an invalid QVariant keeps the model's own.
    using ItemFill = std::function<QVariant(int row, int column, int role)>;

    explicit KyDataSetModel(QObject* parent = nullptr);
    ~KyDataSetModel() override;

    // The shown set (not owned; null shows nothing) and its columns by field
    // name (empty: every visible field). A field the set lacks stays empty.
    void dataSetSet(TDataSet* ds, const KyStringArray& fieldNames = {});
    TDataSet* dataSetGet() const;
    void onFillingItemSet(ItemFill fill) { fill_ = std::move(fill); }

    // The set's current row (0-based), -1 when it has none.
    int currentRowGet() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The set's cursor moved to row (-1: no row).
    void currentRowChanged(int row);

private:
    void onDataEvent(int event);
    void reset();
    TField* fieldAt(int column) const;

    TDataSource* source_;  // owned
    KyStringArray names_;
    std::vector<KyString> columns_;  // the field names shown
    int rows_ = 0;                   // what the views were last told
    ItemFill fill_;
};
