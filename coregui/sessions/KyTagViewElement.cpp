/*
 * Builds one tag's rounded box from one or two plain-text labels and sizes it to fit them.
 * onResize places the labels and fixes the box size, and sizeHint reports that fixed size, so
 * layouts keep it.
 */
#include "coregui/sessions/KyTagViewElement.h"

#include <QLabel>

#include "coregui/sessions/TFmeTagsView.h"
#include "kycore_gui/KyControl.h"

namespace {

constexpr int kPadLeft = 4;
constexpr int kPad = 2;

QLabel* labelMake(QWidget* box, const KyString& text, const char* name) {
    auto* l = new QLabel(box);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setText(text.qt());
    l->adjustSize();
    return l;
}

}  // namespace

KyTagViewElement::KyTagViewElement(TFmeTagsView* view, const KyString& name, const KyString& title,
                                   const KyString& value)
    : KyRectangle(nullptr), view_(view) {
    setObjectName("tagViewElement");
    KyControl::tagStringSet(this, name);
    resize(100, 24);
    cornerRadiusSet(4);
    fillColorSet(QColor::fromRgba(0xFFFFF8DC));
    strokeColorSet(QColor::fromRgba(0xFFC0C0C0));
    // A tag without a title shows its name, and a colon follows only when a value label comes
    // after it.
    const KyString shown = title.isEmpty() ? name : title;
    nameLabel_ = labelMake(this, value.isEmpty() ? shown : shown + ":", "nameLabel");
    QFont bold = nameLabel_->font();
    bold.setBold(true);
    nameLabel_->setFont(bold);
    // Bolding changes the text's metrics, so the label is measured again before onResize reads its
    // width.
    nameLabel_->adjustSize();
    if (!value.isEmpty()) valueLabel_ = labelMake(this, value, "valueLabel");
    onResize();
}

KyString KyTagViewElement::nameGet() const {
    return KyControl::tagStringGet(this);
}

void KyTagViewElement::onResize() {
    nameLabel_->move(kPadLeft, kPad);
    int width = kPadLeft + nameLabel_->width();
    int height = nameLabel_->height();
    if (valueLabel_) {
        valueLabel_->move(width + kPad, kPad);
        width += valueLabel_->width() + kPad;
        height = std::max(height, valueLabel_->height());
    }
    // With a name label 40 wide and 16 high and a value label 30 wide and 18 high, width is
    // 4+40+2+30 = 76 and height 18, so the box becomes 80 by 22.
    setFixedSize(width + kPadLeft, height + 2 * kPad);
}

QSize KyTagViewElement::sizeHint() const {
    return size();
}
