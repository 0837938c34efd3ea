/*
 * Builds the field meters' reading rows into a caller's vertical layout and fills their columns
 * with cells. create inserts, in order, the main view, a spacing, the details area with its two
 * columns, a spacing and the duration view. Each column's vertical layout ends in a stretch, which
 * cellAdd relies on to insert every cell just above it. contentsHeightGet forces a layout pass so
 * an area can be measured even before it is shown.
 */
#include "coregui/meter/KyFieldMeterRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "coregui/views/TFmeLabelledValueView.h"
#include "coregui/views/TFmeLabelledValueViewSimple.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyUtilities.h"

namespace KyFieldMeterRows {

namespace {

// The stretch added here is the column layout's last item, and cellAdd keeps it last by inserting
// at count() - 1.
QWidget* columnCreate(QWidget* parent, const char* name) {
    auto* col = new QWidget(parent);
    col->setObjectName(name);
    auto* lay = new QVBoxLayout(col);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(gap);
    lay->addStretch(1);  // the cells stay at the top
    return col;
}

}  // namespace

// index moves on after each item. Starting at 2, main lands at 2, its spacing at 3, details at 4,
// the next spacing at 5 and duration at 6, so the caller's later items move down by five.
Rows create(TComponent* owner, QWidget* parent, QVBoxLayout* layout, int index, int leftWidth,
            int leftMargin) {
    Rows r{};
    r.main = new TFmeLabelledValueView(owner);
    r.main->setObjectName("viewMain");
    r.main->parentSet(parent);
    layout->insertWidget(index++, r.main);
    layout->insertSpacing(index++, gap);

    r.details = new QWidget(parent);
    r.details->setObjectName("layDetails_");
    auto* cols = new QHBoxLayout(r.details);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(leftMargin);
    r.leftCol = columnCreate(r.details, "layLeftCol_");
    // The right column's stretch factor of 1 gives it all the width the fixed left column leaves.
    r.leftCol->setFixedWidth(leftWidth);
    cols->addWidget(r.leftCol);
    r.rightCol = columnCreate(r.details, "layRightCol_");
    cols->addWidget(r.rightCol, 1);
    layout->insertWidget(index++, r.details);
    layout->insertSpacing(index++, gap);

    r.duration = new TFmeLabelledValueViewSimple(owner);
    r.duration->setObjectName("viewDuration_");
    r.duration->parentSet(parent);
    KyControl::styleNameSet(r.duration->rArea_, "labelled_val_view_small");
    r.duration->lbl_->setText("t:");
    layout->insertWidget(index, r.duration);
    return r;
}

void cellAdd(QWidget* column, TFrame* cell, const char* name) {
    cell->setObjectName(name);
    // The static_cast assumes a column made by columnCreate, whose layout is a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(column->layout());
    cell->parentSet(column);
    // count() - 1 is the trailing stretch, so cells stack top to bottom in the order added. With
    // two cells present, count is 3 and the third cell goes at 2.
    lay->insertWidget(lay->count() - 1, cell);
}

int contentsHeightGet(QWidget* area) {
    QLayout* lay = area->layout();
    // The children are placed now, and at no less than the height they need,
    // so none is squeezed; hidden ones keep their old places and do not count.
    lay->invalidate();
    // For example, an area 100 px high whose layout needs 140 is laid out at 140, so the measured
    // extent covers every visible child.
    const int need = std::max(area->height(), lay->minimumSize().height());
    lay->setGeometry(QRect(0, 0, area->width(), need));
    return KyUtilities::contentsExtentGet(area, true).height();
}

}  // namespace KyFieldMeterRows
