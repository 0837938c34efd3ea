/*
 * Paints one icon of an image list. It repaints and emits changed when the list, the index or the
 * list's images change. The list is held weakly and reads as none once it is gone.
 */
#include "kycore_gui/KyGlyph.h"

#include <QPainter>

KyGlyph::KyGlyph(QWidget* parent) : QWidget(parent) {}

void KyGlyph::imagesSet(KyImageList* images) {
    if (images_ == images) return;
    // Drops the old list's connections so its later changes stop reaching this glyph.
    if (images_) disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    if (images_) connect(images_, &KyImageList::changed, this, &KyGlyph::imageChanged);
    imageChanged();
}

void KyGlyph::imageIndexSet(int index) {
    if (index_ == index) return;
    index_ = index;
    imageChanged();
}

QSize KyGlyph::imageSizeGet() const {
    return images_ ? images_->sizeGet(index_) : QSize();
}

void KyGlyph::imageChanged() {
    update();
    emit changed(this);
}

void KyGlyph::paintEvent(QPaintEvent*) {
    if (!images_) return;
    const QIcon icon = images_->iconGet(index_);
    if (icon.isNull()) return;
    QPainter p(this);
    icon.paint(&p, rect(), Qt::AlignCenter);
}
