/*
 * Stacks a checkable header button over a content widget. The button's toggled signal drives
 * expandedSet, which shows or hides the content, flips the arrow and fixes the expander's height
 * to match.
 */
#include "widgets/KyExpander.h"

#include <QToolButton>
#include <QVBoxLayout>

KyExpander::KyExpander(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    btn_ = new QToolButton(this);
    btn_->setObjectName("button");
    btn_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btn_->setArrowType(Qt::RightArrow);
    btn_->setAutoRaise(true);
    btn_->setCheckable(true);
    btn_->setFixedHeight(25);
    btn_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lay->addWidget(btn_);
    content_ = new QWidget(this);
    content_->setObjectName("content");
    content_->hide();
    lay->addWidget(content_);
    // expandedSet calls setChecked, which toggles again, but the equality guard at its top ends
    // that loop.
    connect(btn_, &QToolButton::toggled, this, [this](bool on) { expandedSet(on); });
    heightUpdate();
}

void KyExpander::textSet(const KyString& text) {
    btn_->setText(text.qt());
}

KyString KyExpander::textGet() const {
    return btn_->text();
}

void KyExpander::expandedSet(bool expanded) {
    // Repeated calls with the same state emit nothing.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    btn_->setChecked(expanded);
    btn_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
    heightUpdate();
    emit expandedChanged(expanded);
}

void KyExpander::contentSizeSet(int height) {
    contentSize_ = height;
    heightUpdate();
}

int KyExpander::headerHeightGet() const {
    return btn_->height();
}

void KyExpander::heightUpdate() {
    content_->setFixedHeight(contentSize_);
    // With the 25-pixel header and the default content size of 25, the expander is 50 high when
    // expanded and 25 when collapsed.
    setFixedHeight(headerHeightGet() + (expanded_ ? contentSize_ : 0));
}
