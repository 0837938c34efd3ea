#pragma once
// A read-only item model over a data set's rows, grouped by one field: the
// groups are the top-level rows (their text and "(n)"), the records their
// children, in the data set's order. Without a group field the records are
// the top-level rows. The columns are the fields it is given, then one hidden
// id column. Nothing is copied: groups come from one pass over the group
// field, and a cell is read and formatted when it is shown (KyDbDisplayText).
//
// Records can be sorted within their groups by a column and narrowed by one
// text per column; the group counts follow.
//
// The data set must stay open and unchanged between rebuild() and the next
// rebuild() or clear(); the owner calls them. GUI thread only.
#include <QAbstractItemModel>
#include <vector>

#include "kycore/KyVariant.h"

class TDataSet;
class TField;

class KyDataSetGroupModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Column {
        KyString fieldName;
        KyString header;
    };
    explicit KyDataSetGroupModel(QObject* parent = nullptr);

    // The shown data set (not owned), its group field ("" for none) and its id field.
    void dataSetSet(TDataSet* ds, const KyString& groupField, const KyString& idField);
    TDataSet* dataSetGet() const { return ds_; }
    void columnsSet(std::vector<Column> columns);
    const std::vector<Column>& columnsGet() const { return columns_; }
    void columnRemove(int column);
    void headerSet(int column, const KyString& header);
    // Record rows 24 high by default; group rows twice as high.
    void rowHeightSet(int height);

    // Reads the groups from the data set (keeping the sort and the column
    // filters); clear() shows nothing.
    void rebuild();
    void clear();

    // Sorts the records within each group by the column's stored values: numbers
    // as numbers, time stamps as time, texts by the locale, missing values first.
    // A column out of range restores the data set's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // One text per column: a record shows while each non-empty text occurs in
    // its cell's display text, case ignored. Groups left empty are not shown.
    void columnFiltersSet(const QStringList& texts);
    const QStringList& columnFiltersGet() const { return filters_; }
    int sortColumnGet() const { return sortColumn_; }

    // The column that holds the ids (after the shown columns).
    int idColumnGet() const { return int(columns_.size()); }
    int groupCountGet() const { return int(groups_.size()); }
    QString groupTextGet(int group) const { return groups_[size_t(group)].text; }
    int groupSizeGet(int group) const;
    int recordCountGet() const { return int(order_.size()); }

    bool isGroup(const QModelIndex& index) const;
    // The data set row of a record index; -1 for a group or an invalid index.
    int dataRowGet(const QModelIndex& index) const;
    // The record's id; -1 for a group row.
    int64_t idGet(const QModelIndex& index) const;
    // The record row of that id (first column), invalid when none.
    QModelIndex indexOfId(int64_t id) const;
    // A record cell's stored value (null for a group row or a missing field).
    KyVariant valueGet(const QModelIndex& index) const;
    // The column's field; null when the data set lacks it.
    const TField* columnFieldGet(int column) const { return columnField(column); }
    // True while some record has a non-null value in the field.
    bool fieldHasValues(const KyString& fieldName) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString text;
        int first;  // position of its first record in order_
        int count;
    };
    QString groupLabel(const Group& g) const;
    const TField* columnField(int column) const;
    QVariant recordData(int dsRow, int column, int role) const;
    void fieldsResolve();
    // groups_ and order_ from members_: filtered, then sorted.
    void arrange();
    bool rowPassesFilters(int dsRow) const;
    void groupSort(std::vector<int>& rows) const;

    TDataSet* ds_ = nullptr;
    KyString groupField_;
    KyString idField_;
    std::vector<Column> columns_;
    std::vector<const TField*> fields_;  // per column, null when the data set lacks it
    const TField* idFieldPtr_ = nullptr;
    std::vector<Group> groups_;
    std::vector<int> order_;  // data set rows, grouped, as shown
    // Every group's text and data set rows in the data set's order (one
    // untitled group when not grouped).
    std::vector<std::pair<QString, std::vector<int>>> members_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList filters_;
    bool grouped_ = false;
    int rowHeight_ = 24;
};
