#pragma once
// What the MU-01's two data views share: a column of labelled values, one per
// quantity of the reading, each showing the value (item 0) and unit (item 1)
// of its "…StrMulti" property. Each cell keeps its own part of the layout
// file; hidden cells leave the column and the view shrinks to what is left.
#include <vector>

#include "coregui/views/TFmeDataSourceView.h"

class TFmeLabelledValueView;

class TFmeMuDataView : public TFmeDataSourceView {
    Q_OBJECT
public:
    // Binds every cell after the view's own links.
    void sourceSet(KyReflectedClassDataSource* source) override;
    // Each cell writes and reads its own contexts; the view adds nothing.
    void doLayoutSave(const KyIntfPtr<KyStreamIntf>& stream) const override;
    void doLayoutLoad(const KyIntfPtr<KyStreamIntf>& stream) override;
    // A cell shows while its value is visible; the view's height follows.
    void doLayoutUpdate() override;

    // The cells in column order.
    const std::vector<TFmeLabelledValueView*>& cellsGet() const { return cells_; }

    // The cells by quantity; null where this view has none.
    TFmeLabelledValueView* tA_ = nullptr;
    TFmeLabelledValueView* rH_ = nullptr;
    TFmeLabelledValueView* tD_ = nullptr;
    TFmeLabelledValueView* tW_ = nullptr;
    TFmeLabelledValueView* tG_ = nullptr;
    TFmeLabelledValueView* wBgt_ = nullptr;
    TFmeLabelledValueView* wBgts_ = nullptr;
    TFmeLabelledValueView* tR_ = nullptr;
    TFmeLabelledValueView* t0_ = nullptr;
    TFmeLabelledValueView* w_ = nullptr;
    TFmeLabelledValueView* u_ = nullptr;
    TFmeLabelledValueView* p_ = nullptr;

protected:
    // The view named `name` (its layout file), with the cells of the fields
    // named, in that order ("tA_", "wBgts_", ...).
    TFmeMuDataView(TComponent* owner, const char* name, const std::vector<const char*>& fields);

private:
    TFmeLabelledValueView* cellMake(const char* field);

    std::vector<TFmeLabelledValueView*> cells_;
};
