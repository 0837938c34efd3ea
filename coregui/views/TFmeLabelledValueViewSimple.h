#pragma once
// A reading with its label and value only.
#include "coregui/views/TFmeDataSourceView.h"

class QLabel;

class TFmeLabelledValueViewSimple : public TFmeDataSourceView {
    Q_OBJECT
public:
    explicit TFmeLabelledValueViewSimple(TComponent* owner = nullptr);

    void linksAutoCreate();

    QLabel* lbl_ = nullptr;
    QLabel* val_ = nullptr;
};
