#pragma once
// What the TQ-472Z's two data views share: the field B over its minimum and
// maximum side by side and the measurement duration, bound to the module's
// live reading; and the fit of their heights, which makes the details area
// as tall as its taller column and the view as tall as its contents, so that
// cells shown or hidden grow or shrink the tile.
#include "coregui/views/TFmeDataSourceView.h"

class TFmeLabelledValueView;
class TFmeLabelledValueViewSimple;

class TFmeQ472Z_ViewBase : public TFmeDataSourceView {
    Q_OBJECT
public:
    // The details' left column is leftWidth wide, 4 pixels from the right one.
    TFmeQ472Z_ViewBase(TComponent* owner, int leftWidth);

    void durationShow(const KyVariant& value);
    void heightsFit();

    TFmeLabelledValueView* viewB_ = nullptr;
    QWidget* layDetails_ = nullptr;
    QWidget* layLeftCol_ = nullptr;
    TFmeLabelledValueView* viewBmin_ = nullptr;
    QWidget* layRightCol_ = nullptr;
    TFmeLabelledValueView* viewBmax_ = nullptr;
    TFmeLabelledValueViewSimple* viewDuration_ = nullptr;

protected:
    static constexpr int cellHeight = 40;
    static constexpr int cellSimpleHeight = 32;
    // Binds one cell to items 1 (value) and 2 (unit) of an indexed string property.
    static void cellBind(TFmeLabelledValueView* cell, const KyString& property);
};
