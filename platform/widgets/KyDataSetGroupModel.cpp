/*
 * Presents the rows of a TDataSet either as a flat list or, when a group field is found, as a
 * two-level tree of groups over records. rebuild reads the data set once into members_, which
 * holds each group's text and its data set rows in the order first met. arrange then applies the
 * column filters and the sort, producing order_ (one flat run of rows) and groups_, where each
 * group points at its slice of order_. An index carries 0 as its internal id at the top level and
 * group number plus one inside a group, which is how parent and dataRowGet find their way back.
 */
#include "widgets/KyDataSetGroupModel.h"

#include <QHash>
#include <QSize>
#include <algorithm>

#include "db/KyDbDisplayText.h"
#include "db/TDataSet.h"

KyDataSetGroupModel::KyDataSetGroupModel(QObject* parent) : QAbstractItemModel(parent) {}

void KyDataSetGroupModel::dataSetSet(TDataSet* ds, const KyString& groupField,
                                     const KyString& idField) {
    // Only groups_ and order_ are emptied here; the rows show again after rebuild reads the new
    // data set.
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
    // Another set of columns: the sort and the filters named the old ones.
    sortColumn_ = -1;
    filters_.clear();
    fieldsResolve();
    endResetModel();
}

void KyDataSetGroupModel::columnRemove(int column) {
    // An out-of-range column is ignored.
    if (column < 0 || column >= int(columns_.size())) return;
    beginResetModel();
    columns_.erase(columns_.begin() + column);
    sortColumn_ = -1;
    filters_.clear();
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
    // With no active data set, fields_ stays empty and every column yields no value. Otherwise
    // fields_ has one entry per column, in the same order.
    if (!ds_ || !ds_->Active()) return;
    for (const Column& c : columns_) fields_.push_back(ds_->FindField(c.fieldName));
    if (!idField_.isEmpty()) idFieldPtr_ = ds_->FindField(idField_);
}

void KyDataSetGroupModel::clear() {
    beginResetModel();
    groups_.clear();
    order_.clear();
    members_.clear();
    fields_.clear();
    idFieldPtr_ = nullptr;
    endResetModel();
}

void KyDataSetGroupModel::rebuild() {
    beginResetModel();
    groups_.clear();
    order_.clear();
    members_.clear();
    fieldsResolve();
    const TField* groupField =
        ds_ && ds_->Active() && !groupField_.isEmpty() ? ds_->FindField(groupField_) : nullptr;
    // A group field that is not found makes the model flat.
    grouped_ = groupField != nullptr;
    const int n = ds_ && ds_->Active() ? ds_->RecordCount() : 0;
    if (!grouped_) {
        // Flat mode uses one member with an empty text, holding every row in data set order.
        members_.emplace_back();
        members_.back().second.resize(size_t(n));
        for (int r = 0; r < n; ++r) members_.back().second[size_t(r)] = r;
    } else {
        // One pass: runs of equal texts join their group; a text met again later
        // joins the group it started. A stored text equal to the last one is
        // the last one's group without making its text.
        QHash<QString, int> byText;
        QString last;
        int lastGroup = -1;
        // Example: rows "A","A","B","A" give group A with rows 0, 1, 3 and group B with row 2. A
        // non-text stored cell gives a null view that never matches, so that row takes the string
        // comparison.
        const bool stored = groupField->FieldKind() == fkData;
        QByteArrayView lastStored;
        for (int r = 0; r < n; ++r) {
            if (stored) {
                const TDataSet::StoredCell c = ds_->StoredAtRow(r, groupField);
                const QByteArrayView bytes = c.type == TDataSet::cellText
                                                 ? QByteArrayView(c.bytes, c.size)
                                                 : QByteArrayView();
                if (lastGroup >= 0 && !lastStored.isNull() && bytes == lastStored) {
                    members_[size_t(lastGroup)].second.push_back(r);
                    continue;
                }
                lastStored = bytes;
            }
            const QString text = ds_->ValueAtRow(r, groupField).asString().qt();
            if (lastGroup < 0 || text != last) {
                auto it = byText.find(text);
                if (it == byText.end()) {
                    // A new text gets the next group number, so groups keep the order in which
                    // they were first met.
                    it = byText.insert(text, int(members_.size()));
                    members_.push_back({text, {}});
                }
                lastGroup = it.value();
                last = text;
            }
            members_[size_t(lastGroup)].second.push_back(r);
        }
    }
    arrange();
    endResetModel();
}

void KyDataSetGroupModel::sort(int column, Qt::SortOrder order) {
    // An out-of-range column means no sort, so rows keep data set order within their group.
    sortColumn_ = column >= 0 && column < int(columns_.size()) ? column : -1;
    sortOrder_ = order;
    beginResetModel();
    arrange();
    endResetModel();
}

void KyDataSetGroupModel::columnFiltersSet(const QStringList& texts) {
    const bool any =
        std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); });
    // An all-empty list is normalised to an empty one, so "no filter" compares equal whatever its
    // length, and no reset happens when nothing changes.
    const QStringList next = any ? texts : QStringList();
    if (next == filters_) return;
    filters_ = next;
    beginResetModel();
    arrange();
    endResetModel();
}

void KyDataSetGroupModel::arrange() {
    groups_.clear();
    order_.clear();
    const bool filtering = !filters_.isEmpty();
    for (const auto& [text, rows] : members_) {
        std::vector<int> shown;
        if (filtering) {
            for (int r : rows)
                if (rowPassesFilters(r)) shown.push_back(r);
            // A group with no matching rows is dropped. The flat mode's single member stays even
            // when it is empty.
            if (shown.empty() && grouped_) continue;
        } else {
            shown = rows;
        }
        groupSort(shown);
        // first is where this group's slice begins in order_, and count is its length.
        groups_.push_back({text, int(order_.size()), int(shown.size())});
        order_.insert(order_.end(), shown.begin(), shown.end());
    }
    // The flat mode's single member is not shown as a group; rowCount then counts order_.
    if (!grouped_) groups_.clear();
}

bool KyDataSetGroupModel::rowPassesFilters(int dsRow) const {
    // Every non-empty filter must be found, without case, in its column's display text. Filters
    // beyond the known columns are ignored.
    for (int c = 0; c < filters_.size() && c < int(fields_.size()); ++c) {
        if (filters_[c].isEmpty()) continue;
        const TField* f = fields_[size_t(c)];
        const QString text = f ? KyDbDisplayText::text(f, ds_->ValueAtRow(dsRow, f)) : QString();
        if (!text.contains(filters_[c], Qt::CaseInsensitive)) return false;
    }
    return true;
}

void KyDataSetGroupModel::groupSort(std::vector<int>& rows) const {
    const TField* f = sortColumn_ >= 0 ? columnField(sortColumn_) : nullptr;
    if (!f) return;
    // One key per row, read once: a number, a time in milliseconds, or a text.
    struct Key {
        int kind;  // 0 missing, 1 number, 2 text
        double number;
        QString text;
    };
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(rows.size());
    for (int r : rows) {
        const KyVariant v = ds_->ValueAtRow(r, f);
        // Missing values sort first when ascending. Numbers and times share kind 1 and compare
        // with each other; texts compare by locale.
        if (v.isNull() || v.isEmpty())
            keyed.push_back({{0, 0, {}}, r});
        else if (v.isNumeric())
            keyed.push_back({{1, v.asDouble(), {}}, r});
        else if (v.kind() == KyVariant::Kind::DateTime)
            keyed.push_back({{1, double(v.asDateTime().qt().toMSecsSinceEpoch()), {}}, r});
        else
            keyed.push_back({{2, 0, v.asString().qt()}, r});
    }
    auto less = [](const Key& a, const Key& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.kind == 1) return a.number < b.number;
        // Keys of the same kind that are not numbers or texts compare equal. stable_sort then
        // keeps data set order among equal keys, and descending order swaps the operands, so
        // missing values go last.
        return a.kind == 2 && QString::localeAwareCompare(a.text, b.text) < 0;
    };
    const bool down = sortOrder_ == Qt::DescendingOrder;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return down ? less(b.first, a.first) : less(a.first, b.first);
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = keyed[i].second;
}

int KyDataSetGroupModel::groupSizeGet(int group) const {
    return groups_[size_t(group)].count;
}

QString KyDataSetGroupModel::groupLabel(const Group& g) const {
    // Example: text "North" with 12 rows gives "North (12)".
    return g.text + QStringLiteral(" (%1)").arg(g.count);
}

const TField* KyDataSetGroupModel::columnField(int column) const {
    // The column idColumnGet names reads the id field rather than an entry of fields_.
    if (column == idColumnGet()) return idFieldPtr_;
    return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : nullptr;
}

bool KyDataSetGroupModel::isGroup(const QModelIndex& index) const {
    return grouped_ && index.isValid() && index.internalId() == 0;
}

int KyDataSetGroupModel::dataRowGet(const QModelIndex& index) const {
    if (!index.isValid() || isGroup(index)) return -1;
    if (!grouped_) return order_[size_t(index.row())];
    // The internal id minus one is the group number; the row is an offset into that group's slice
    // of order_.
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
    // The search is a linear scan over the shown rows only, so a row hidden by a filter is not
    // found. The returned index is in column 0.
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
    // Only rows currently shown count, so values in filtered-out rows are ignored.
    for (int r : order_)
        if (!ds_->IsNullAtRow(r, f)) return true;
    return false;
}

QModelIndex KyDataSetGroupModel::index(int row, int column, const QModelIndex& parent) const {
    // There is one column more than columns_ holds.
    if (row < 0 || column < 0 || column >= columnCount(parent)) return {};
    if (!parent.isValid()) {
        const int n = grouped_ ? int(groups_.size()) : int(order_.size());
        return row < n ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    if (!isGroup(parent) || row >= groups_[size_t(parent.row())].count) return {};
    // A record inside group r carries r + 1 as its internal id.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex KyDataSetGroupModel::parent(const QModelIndex& child) const {
    // Top-level rows, including every row in flat mode, have no parent.
    if (!child.isValid() || !grouped_ || child.internalId() == 0) return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int KyDataSetGroupModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return grouped_ ? int(groups_.size()) : int(order_.size());
    // Only column 0 of a group row has children; records have none.
    if (parent.column() != 0 || !isGroup(parent)) return 0;
    return groups_[size_t(parent.row())].count;
}

int KyDataSetGroupModel::columnCount(const QModelIndex&) const {
    return int(columns_.size()) + 1;
}

QVariant KyDataSetGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Group rows are twice the set row height; a width of -1 leaves the width to the view.
    if (role == Qt::SizeHintRole) return QSize(-1, isGroup(index) ? 2 * rowHeight_ : rowHeight_);
    if (isGroup(index)) {
        if (index.column() != 0) return {};
        // The group label appears only in column 0.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return groupLabel(groups_[size_t(index.row())]);
        return {};
    }
    return recordData(dataRowGet(index), index.column(), role);
}

QVariant KyDataSetGroupModel::recordData(int dsRow, int column, int role) const {
    const TField* f = columnField(column);
    if (!f) return {};
    // Records give only display text; every other role is empty.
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
