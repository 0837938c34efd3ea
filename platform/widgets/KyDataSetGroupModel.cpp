#include "widgets/KyDataSetGroupModel.h"

#include <QHash>
#include <QSize>

#include "db/KyDbDisplayText.h"
#include "db/TDataSet.h"

KyDataSetGroupModel::KyDataSetGroupModel(QObject* parent) : QAbstractItemModel(parent) {}

void KyDataSetGroupModel::dataSetSet(TDataSet* ds, const KyString& groupField,
                                     const KyString& idField) {
    beginResetModel();
    ds_ = ds;
    groupField_ = groupField;
    idField_ = idField;
    groups_.clear();
    order_.clear();
    fields_.clear();
    endResetModel();
}

void KyDataSetGroupModel::columnsSet(std::vector<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    fieldsResolve();
    endResetModel();
}

void KyDataSetGroupModel::columnRemove(int column) {
    if (column < 0 || column >= int(columns_.size())) return;
    beginResetModel();
    columns_.erase(columns_.begin() + column);
    fieldsResolve();
    endResetModel();
}

void KyDataSetGroupModel::headerSet(int column, const KyString& header) {
    if (column < 0 || column >= int(columns_.size())) return;
    columns_[size_t(column)].header = header;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void KyDataSetGroupModel::rowHeightSet(int height) {
    rowHeight_ = height;
}

void KyDataSetGroupModel::fieldsResolve() {
    fields_.clear();
    idFieldPtr_ = nullptr;
    if (!ds_ || !ds_->Active()) return;
    for (const Column& c : columns_) fields_.push_back(ds_->FindField(c.fieldName));
    if (!idField_.isEmpty()) idFieldPtr_ = ds_->FindField(idField_);
}

void KyDataSetGroupModel::clear() {
    beginResetModel();
    groups_.clear();
    order_.clear();
    fields_.clear();
    idFieldPtr_ = nullptr;
    endResetModel();
}

void KyDataSetGroupModel::rebuild() {
    beginResetModel();
    groups_.clear();
    order_.clear();
    fieldsResolve();
    const TField* groupField =
        ds_ && ds_->Active() && !groupField_.isEmpty() ? ds_->FindField(groupField_) : nullptr;
    grouped_ = groupField != nullptr;
    const int n = ds_ && ds_->Active() ? ds_->RecordCount() : 0;
    if (!grouped_) {
        order_.resize(size_t(n));
        for (int r = 0; r < n; ++r) order_[size_t(r)] = r;
        endResetModel();
        return;
    }
    // One pass: runs of equal texts join their group; a text met again later
    // joins the group it started.
    std::vector<std::vector<int>> members;
    QHash<QString, int> byText;
    QString last;
    int lastGroup = -1;
    for (int r = 0; r < n; ++r) {
        const QString text = ds_->ValueAtRow(r, groupField).asString().qt();
        if (lastGroup < 0 || text != last) {
            auto it = byText.find(text);
            if (it == byText.end()) {
                it = byText.insert(text, int(groups_.size()));
                groups_.push_back({text, 0, 0});
                members.emplace_back();
            }
            lastGroup = it.value();
            last = text;
        }
        members[size_t(lastGroup)].push_back(r);
    }
    order_.reserve(size_t(n));
    for (size_t g = 0; g < groups_.size(); ++g) {
        groups_[g].first = int(order_.size());
        groups_[g].count = int(members[g].size());
        order_.insert(order_.end(), members[g].begin(), members[g].end());
    }
    endResetModel();
}

int KyDataSetGroupModel::groupSizeGet(int group) const {
    return groups_[size_t(group)].count;
}

QString KyDataSetGroupModel::groupLabel(const Group& g) const {
    return g.text + QStringLiteral(" (%1)").arg(g.count);
}

const TField* KyDataSetGroupModel::columnField(int column) const {
    if (column == idColumnGet()) return idFieldPtr_;
    return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : nullptr;
}

bool KyDataSetGroupModel::isGroup(const QModelIndex& index) const {
    return grouped_ && index.isValid() && index.internalId() == 0;
}

int KyDataSetGroupModel::dataRowGet(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index)) return -1;
    if (!grouped_) return order_[size_t(index.row())];
    const Group& g = groups_[size_t(index.internalId() - 1)];
    return order_[size_t(g.first + index.row())];
}

int64_t KyDataSetGroupModel::idGet(const QModelIndex& index) const {
    const int row = dataRowGet(index);
    if (row < 0 || !idFieldPtr_) return -1;
    return ds_->ValueAtRow(row, idFieldPtr_).asInt64();
}

QModelIndex KyDataSetGroupModel::indexOfId(int64_t id) const {
    if (!idFieldPtr_) return {};
    for (size_t pos = 0; pos < order_.size(); ++pos) {
        if (ds_->IsNullAtRow(order_[pos], idFieldPtr_)) continue;
        if (ds_->ValueAtRow(order_[pos], idFieldPtr_).asInt64() != id) continue;
        if (!grouped_) return index(int(pos), 0);
        for (size_t g = 0; g < groups_.size(); ++g) {
            const Group& gr = groups_[g];
            if (int(pos) >= gr.first && int(pos) < gr.first + gr.count)
                return index(int(pos) - gr.first, 0, index(int(g), 0));
        }
    }
    return {};
}

KyVariant KyDataSetGroupModel::valueGet(const QModelIndex& index) const {
    const int row = dataRowGet(index);
    const TField* f = columnField(index.column());
    if (row < 0 || !f) return KyVariant::null;
    return ds_->ValueAtRow(row, f);
}

bool KyDataSetGroupModel::fieldHasValues(const KyString& fieldName) const {
    if (!ds_ || !ds_->Active()) return false;
    const TField* f = ds_->FindField(fieldName);
    if (!f) return false;
    for (int r : order_)
        if (!ds_->IsNullAtRow(r, f)) return true;
    return false;
}

QModelIndex KyDataSetGroupModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent)) return {};
    if (!parent.isValid()) {
        const int n = grouped_ ? int(groups_.size()) : int(order_.size());
        return row < n ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    if (!isGroup(parent) || row >= groups_[size_t(parent.row())].count) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex KyDataSetGroupModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !grouped_ || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int KyDataSetGroupModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return grouped_ ? int(groups_.size()) : int(order_.size());
    if (parent.column() != 0 || !isGroup(parent)) return 0;
    return groups_[size_t(parent.row())].count;
}

int KyDataSetGroupModel::columnCount(const QModelIndex&) const {
    return int(columns_.size()) + 1;
}

QVariant KyDataSetGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::SizeHintRole) return QSize(-1, isGroup(index) ? 2 * rowHeight_ : rowHeight_);
    if (isGroup(index)) {
        if (index.column() != 0) return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return groupLabel(groups_[size_t(index.row())]);
        return {};
    }
    return recordData(dataRowGet(index), index.column(), role);
}

QVariant KyDataSetGroupModel::recordData(int dsRow, int column, int role) const {
    const TField* f = columnField(column);
    if (!f) return {};
    if (role != Qt::DisplayRole) return {};
    return KyDbDisplayText::text(f, ds_->ValueAtRow(dsRow, f));
}

QVariant KyDataSetGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section >= 0 && section < int(columns_.size()))
        return columns_[size_t(section)].header.qt();
    return {};
}

Qt::ItemFlags KyDataSetGroupModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
