/*
 * Declares the RM-05-K tile type, with the base's constructors and a registry factory.
 */
#pragma once
// The RM-05-K's workspace tile.
#include "coregui/views/TFmeNodeDataView.h"

class TFmeNodeDataViewRM5K : public TFmeNodeDataView {
    Q_OBJECT
public:
    using TFmeNodeDataView::TFmeNodeDataView;
    static TFrame* create(TComponent* owner);
};
