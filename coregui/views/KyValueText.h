#pragma once
// The text parts of the labelled value views: rich text (labels carry <sub>
// and <b>), empty, on one line, vertically centred, styled by style name; and
// the row of label and value they share.
#include <Qt>

#include "kycore/KyString.h"

class KyFitLabel;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace KyValueText {

QLabel* create(QWidget* parent, const char* name, const KyString& styleName,
               Qt::Alignment horizontal);
// Sets a text part up as create does.
void setUp(QLabel* l, const char* name, const KyString& styleName, Qt::Alignment horizontal);

// The row of a labelled value in area: the label, 57 wide and right-aligned,
// then after 4 pixels the value, which takes the room left and shows whole
// (see KyValueRowFit).
constexpr int labelWidth = 57;
struct Row {
    QHBoxLayout* layout;
    QLabel* lbl;
    KyFitLabel* val;
};
Row rowCreate(QWidget* area);

}  // namespace KyValueText
