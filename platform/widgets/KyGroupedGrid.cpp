#include "widgets/KyGroupedGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "db/KyDbDisplayText.h"
#include "db/TField.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyGridFilterHeader.h"

KyGroupedGrid::KyGroupedGrid(QWidget* parent) : QTreeView(parent) {
    model_ = new KyDataSetGroupModel(this);
    filterHeader_ = new KyGridFilterHeader(this);
    setHeader(filterHeader_);
    setModel(model_);
    // Header clicks sort within the groups; the data set's order until the first click.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(filterHeader_, &KyGridFilterHeader::filtersChanged, model_,
            &KyDataSetGroupModel::columnFiltersSet);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setExpandsOnDoubleClick(true);
    setWordWrap(true);
    // Narrow: a record row under its group still shows a whole time stamp.
    setIndentation(12);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Long titles wrap within their column instead of being cut.
    header()->setDefaultAlignment(
        Qt::Alignment(QFlag(int(Qt::AlignCenter) | int(Qt::TextWordWrap))));
    header()->setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    defaultRowHeightSet(24);
    defaultColumnWidthSet(68);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A sort or a filter builds the rows again: the open groups stay open.
        expandedGroups_.clear();
        for (int g = 0; g < model_->groupCountGet(); ++g)
            if (isExpanded(model_->index(g, 0))) expandedGroups_.insert(model_->groupTextGet(g));
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &KyGroupedGrid::onModelReset);
    connect(
        selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { onCurrentRowChanged(current); });
}

void KyGroupedGrid::defaultRowHeightSet(int height) {
    rowHeight_ = height;
    model_->rowHeightSet(height);
}

void KyGroupedGrid::defaultColumnWidthSet(int width) {
    header()->setDefaultSectionSize(width);
}

void KyGroupedGrid::recordRowsShownMinSet(int rows) {
    recordRowsShownMin_ = rows;
    updateGeometry();
}

int KyGroupedGrid::heightForRecordRowsGet(int rows) const {
    // A group row is two record rows high.
    const int bar =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar());
    return 2 * frameWidth() + header()->sizeHint().height() + (rows + 2) * rowHeight_ + bar;
}

QSize KyGroupedGrid::minimumSizeHint() const {
    QSize s = QTreeView::minimumSizeHint();
    if (recordRowsShownMin_ > 0) s.setHeight(heightForRecordRowsGet(recordRowsShownMin_));
    return s;
}

QSize KyGroupedGrid::sizeHint() const {
    // Whatever room is left beyond that comes from the layout's stretch.
    QSize s = QTreeView::sizeHint();
    if (recordRowsShownMin_ > 0) s.setHeight(minimumSizeHint().height());
    return s;
}

void KyGroupedGrid::columnsWidthFit(int maxWidth) {
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        int want = filterHeader_->sectionWidthForTitleGet(c);
        const TField* f = model_->columnFieldGet(c);
        if (f && (f->DataType() == ftDateTime || f->DataType() == ftDate))
            want = std::max(want, dateTimeCellWidthGet(c));
        want = std::min(want, maxWidth);
        if (want > columnWidth(c)) setColumnWidth(c, want);
    }
}

int KyGroupedGrid::dateTimeCellWidthGet(int column) const {
    // The widest month name and two-digit fields, as the cells format them.
    const QLocale locale;
    const QString format = KyDbDisplayText::dateTimeFormatGet();
    const QFontMetricsF fm(font());
    qreal text = 0;
    for (int month = 1; month <= 12; ++month)
        text =
            std::max(text, fm.horizontalAdvance(locale.toString(
                               QDateTime(QDate(2024, month, 28), QTime(23, 58, 58, 888)), format)));
    // The cell's text margins, and in the first column the indentation of a
    // record (under its group) and the branch marks.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int depth = (model_->groupCountGet() > 0 ? 1 : 0) + (rootIsDecorated() ? 1 : 0);
    // A pixel to spare: the cells wrap a text that is a fraction too wide.
    return int(std::ceil(text)) + 1 + margins + (column == 0 ? depth * indentation() : 0);
}

void KyGroupedGrid::onModelReset() {
    if (model_->sortColumnGet() < 0 && header()->sortIndicatorSection() >= 0) {
        const QSignalBlocker block(header());
        header()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    // Sections keep their hidden state across resets: only the id column hides.
    for (int c = 0; c < model_->columnCount(); ++c) setColumnHidden(c, c == model_->idColumnGet());
    for (int g = 0; g < model_->groupCountGet(); ++g) {
        setFirstColumnSpanned(g, {}, true);
        if (expandedGroups_.contains(model_->groupTextGet(g))) expand(model_->index(g, 0));
    }
}

void KyGroupedGrid::onCurrentRowChanged(const QModelIndex& current) {
    if (focusing_ || !current.isValid() || model_->isGroup(current)) return;
    const int64_t id = model_->idGet(current);
    if (id != -1) emit recordSelected(id);
}

QModelIndexList KyGroupedGrid::selectedRowsGet() const {
    // By the selected cells: a row counts when any of its cells is selected
    // (the hidden id column never is).
    QModelIndexList rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.column() == 0) rows << i;
    // Grid order: a group before its records, records by position.
    auto key = [](const QModelIndex& i) {
        return i.parent().isValid() ? std::pair(i.parent().row(), i.row()) : std::pair(i.row(), -1);
    };
    std::sort(rows.begin(), rows.end(),
              [&key](const QModelIndex& a, const QModelIndex& b) { return key(a) < key(b); });
    return rows;
}

std::vector<int64_t> KyGroupedGrid::selectedIdsGet() const {
    std::vector<int64_t> ids;
    for (const QModelIndex& r : selectedRowsGet())
        if (!model_->isGroup(r)) ids.push_back(model_->idGet(r));
    return ids;
}

int KyGroupedGrid::selectedRowCountGet() const {
    return int(selectedRowsGet().size());
}

bool KyGroupedGrid::recordFocus(int64_t id) {
    const QModelIndex idx = model_->indexOfId(id);
    if (!idx.isValid()) return false;
    if (idx == currentIndex()) return true;
    focusing_ = true;
    if (idx.parent().isValid()) expand(idx.parent());
    selectionModel()->setCurrentIndex(
        idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    focusing_ = false;
    scrollTo(idx);
    return true;
}

int64_t KyGroupedGrid::currentIdGet() const {
    return model_->idGet(currentIndex());
}

void KyGroupedGrid::groupOpen(int group) {
    const QModelIndex g = model_->index(group, 0);
    if (!g.isValid()) return;
    expand(g);
    scrollTo(g, QAbstractItemView::PositionAtTop);
}

void KyGroupedGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Insert) {
        event->ignore();
        emit keyDown(event);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void KyGroupedGrid::updateBegun() {
    setUpdatesEnabled(false);
}

void KyGroupedGrid::updateEnded() {
    setUpdatesEnabled(true);
}
