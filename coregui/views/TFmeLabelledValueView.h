#pragma once
// One reading: its label, value, unit and multiplier. The plug-ins set the
// parts' binding texts and then call linksAutoCreate; the unit and multiplier
// area shows only when one of them is bound.
#include "coregui/views/TFmeDataSourceView.h"

class QLabel;

class TFmeLabelledValueView : public TFmeDataSourceView {
    Q_OBJECT
public:
    explicit TFmeLabelledValueView(TComponent* owner = nullptr);

    void linksAutoCreate();

    QLabel* lbl_ = nullptr;
    QLabel* val_ = nullptr;
    QWidget* extra_ = nullptr;  // holds mul_ over unit_; hidden until one of them is bound
    QLabel* unit_ = nullptr;
    QLabel* mul_ = nullptr;
};
