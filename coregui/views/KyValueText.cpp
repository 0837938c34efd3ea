/*
 * Builds the text labels of the labelled value views and the row they share: create and setUp give
 * a label its object name, rich text on one line, vertical centring and a style name, and
 * rowCreate lays a fixed-width label, a gap and a KyFitLabel value side by side in the area.
 */
#include "coregui/views/KyValueText.h"

#include <QHBoxLayout>
#include <QLabel>

#include "coregui/views/KyFitLabel.h"
#include "kycore_gui/KyControl.h"

namespace KyValueText {

QLabel* create(QWidget* parent, const char* name, const KyString& styleName,
               Qt::Alignment horizontal) {
    auto* l = new QLabel(parent);
    setUp(l, name, styleName, horizontal);
    return l;
}

void setUp(QLabel* l, const char* name, const KyString& styleName, Qt::Alignment horizontal) {
    l->setObjectName(name);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(false);
    l->setAlignment(horizontal | Qt::AlignVCenter);
    KyControl::styleNameSet(l, styleName);
}

Row rowCreate(QWidget* area) {
    KyControl::styleLookupSet(area, "labelled_val_view");
    Row r;
    r.layout = new QHBoxLayout(area);
    r.layout->setContentsMargins(0, 0, 0, 0);
    r.layout->setSpacing(0);
    r.lbl = create(area, "lbl_", "label_txt", Qt::AlignRight);
    r.lbl->setFixedWidth(labelWidth);
    r.layout->addWidget(r.lbl);
    r.layout->addSpacing(4);
    r.val = new KyFitLabel(area);
    setUp(r.val, "val_", "val_txt", Qt::AlignLeft);
    // Stretch 1 gives the value all the room the label and the gap leave.
    r.layout->addWidget(r.val, 1);
    return r;
}

}  // namespace KyValueText
