#pragma once
// The RM-05-K's readings in normal and autonomous measurements: the value
// (E or L by the kind of the working mode it was built for) and the
// pulsation coefficient.
#include "coregui/views/TFmeDataSourceView.h"

class QGridLayout;
class TFmeLabelledValueView;

class TFmeRM5KdataViewStd : public TFmeDataSourceView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 52;  // of every row of the readings' grid

    TFmeRM5KdataViewStd(TComponent* owner, unsigned long mode);

    void sourceSet(KyReflectedClassDataSource* source) override;
    // "E", or "L" for luminance: the letter of the labels.
    static KyString quantityLetterGet(unsigned long mode);

    TFmeLabelledValueView* viewVal_ = nullptr;
    TFmeLabelledValueView* viewP_ = nullptr;
    QWidget* layData_ = nullptr;
    uint32_t opmode = 0;

protected:
    QGridLayout* gridGet() const { return grid_; }
    // Binds a labelled value to items of the indexed string property `prop`
    // (-1: that part unbound) and shows "--" until a reading comes.
    static void valueBind(TFmeLabelledValueView* v, const KyString& prop, int val, int mul,
                          int unit);
    TFmeLabelledValueView* valueAdd(int column, int row);

private:
    QGridLayout* grid_ = nullptr;
};
