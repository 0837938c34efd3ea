#pragma once
// The rows in which the field meters (TQ-470F, TQ-472Z) show a reading, top
// to bottom and 4 pixels apart: the main value, the details area with a left
// column of fixed width and a right column taking the rest (cells stacked at
// the top of each), and the duration in the small panel style. GUI thread only.
#include <QWidget>

class QVBoxLayout;
class TComponent;
class TFrame;
class TFmeLabelledValueView;
class TFmeLabelledValueViewSimple;

namespace KyFieldMeterRows {

constexpr int gap = 4;

struct Rows {
    TFmeLabelledValueView* main;
    QWidget* details;
    QWidget* leftCol;
    QWidget* rightCol;
    TFmeLabelledValueViewSimple* duration;
};

// The rows, owned by owner, shown in parent and inserted into its layout from
// index on; the left column is leftWidth wide with leftMargin to its right.
Rows create(TComponent* owner, QWidget* parent, QVBoxLayout* layout, int index, int leftWidth,
            int leftMargin);

// Appends a cell, owned by owner, to a column.
void cellAdd(QWidget* column, TFrame* cell, const char* name);
template <class Cell>
Cell* cellAdd(TComponent* owner, QWidget* column, const char* name) {
    auto* c = new Cell(owner);
    cellAdd(column, c, name);
    return c;
}

// The height of what an area with a layout shows: its visible children, laid
// out now at no less than their minimum sizes (also while the area is not
// shown yet).
int contentsHeightGet(QWidget* area);

}  // namespace KyFieldMeterRows
