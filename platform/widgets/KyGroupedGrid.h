#pragma once
// A grid of grouped records: a tree view over a KyDataSetGroupModel with the
// group rows spanning the grid, the id column hidden, whole-row extended
// selection and a begin/end-update bracket; header clicks sort the records
// within their groups and a row of texts under the header filters them. Moving the current row onto
// a record tells recordSelected; recordFocus moves it there without telling. GUI thread only.
#include <QSet>
#include <QTreeView>
#include <vector>

#include "kycore_gui/KyUpdateBracket.h"

class KyDataSetGroupModel;
class KyGridFilterHeader;

class KyGroupedGrid : public QTreeView, public KyUpdateBracket {
    Q_OBJECT
public:
    explicit KyGroupedGrid(QWidget* parent = nullptr);

    KyDataSetGroupModel* modelGet() const { return model_; }
    // The header with its row of column filters.
    KyGridFilterHeader* filterHeaderGet() const { return filterHeader_; }
    void defaultRowHeightSet(int height);
    int defaultRowHeightGet() const { return rowHeight_; }
    void defaultColumnWidthSet(int width);
    // Widens each shown column, up to maxWidth, to its whole title on one line (a title
    // wider than that wraps at its words, each whole) and, for a time stamp, to its whole
    // date and time.
    void columnsWidthFit(int maxWidth);
    // The grid keeps room for this many record rows under its header and a group row (and a
    // horizontal scroll bar): its least height, which its layout gives it first. 0: no such room.
    void recordRowsShownMinSet(int rows);
    int heightForRecordRowsGet(int rows) const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The ids of the selected record rows, in grid order; group rows count not.
    std::vector<int64_t> selectedIdsGet() const;
    // Selected rows of any kind, and their first cells in grid order.
    int selectedRowCountGet() const;
    QModelIndexList selectedRowsGet() const;
    // Makes the record's row current and visible without telling recordSelected;
    // false when no row shows that id.
    bool recordFocus(int64_t id);
    // The record id of the current row; -1 on a group row or none.
    int64_t currentIdGet() const;
    // Opens the group and makes its first record row visible.
    void groupOpen(int group);

signals:
    void recordSelected(qint64 id);
    // Keys the grid does not handle itself (Delete, Insert); accept the event to take it.
    void keyDown(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void updateBegun() override;
    void updateEnded() override;

private:
    void onModelReset();
    void onCurrentRowChanged(const QModelIndex& current);
    // The width of the widest time stamp text in the column's cells.
    int dateTimeCellWidthGet(int column) const;

    KyDataSetGroupModel* model_;
    KyGridFilterHeader* filterHeader_;
    QSet<QString> expandedGroups_;  // by text, across a reset
    int rowHeight_ = 24;
    int recordRowsShownMin_ = 0;
    bool focusing_ = false;
};
