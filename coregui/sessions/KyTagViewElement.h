#pragma once
// One tag of a tags view: a small rounded box with the tag's title and, when
// the tag has a value, ":" and the value. Texts show as plain text, never as
// markup. Its tag string holds the tag's name. GUI thread only.
#include "kycore/KyString.h"
#include "kycore_gui/KyRectangle.h"

class QLabel;
class TFmeTagsView;

class KyTagViewElement : public KyRectangle {
    Q_OBJECT
public:
    KyTagViewElement(TFmeTagsView* view, const KyString& name, const KyString& title,
                     const KyString& value);

    KyString nameGet() const;
    TFmeTagsView* viewGet() const { return view_; }
    QSize sizeHint() const override;
    // Fits the box to its labels.
    void onResize();

    QLabel* nameLabel_ = nullptr;
    QLabel* valueLabel_ = nullptr;

private:
    TFmeTagsView* view_;
};
