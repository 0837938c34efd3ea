/*
 * Named icons sit in a vector whose positions are the indices. Every add emits changed. Every
 * lookup goes through itemGet, which turns an out-of-range index into an empty result.
 */
#include "kycore_gui/KyImageList.h"

#include <algorithm>

KyImageList::KyImageList(TComponent* owner) : TComponent(owner) {}

int KyImageList::add(const KyString& name, const QIcon& icon, QSize base) {
    if (!base.isValid()) {
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty())
            base = *std::min_element(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
                return a.width() * a.height() < b.width() * b.height();
            });
    }
    int index = indexOf(name);
    if (index < 0) {
        items_.push_back({name, icon, base});
        index = countGet() - 1;
    } else {
        // Replacing in place leaves every other index unchanged.
        items_[size_t(index)] = {name, icon, base};
    }
    emit changed();
    return index;
}

int KyImageList::indexOf(const KyString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].name == name) return int(i);
    return -1;
}

const KyImageList::Item* KyImageList::itemGet(int index) const {
    return index >= 0 && index < countGet() ? &items_[size_t(index)] : nullptr;
}

KyString KyImageList::nameGet(int index) const {
    const Item* it = itemGet(index);
    return it ? it->name : KyString();
}

QIcon KyImageList::iconGet(int index) const {
    const Item* it = itemGet(index);
    return it ? it->icon : QIcon();
}

QSize KyImageList::sizeGet(int index) const {
    const Item* it = itemGet(index);
    return it ? it->base : QSize();
}

QPixmap KyImageList::pixmapGet(int index) const {
    const Item* it = itemGet(index);
    // An image without a valid base size also gives a null pixmap.
    return it && it->base.isValid() ? it->icon.pixmap(it->base) : QPixmap();
}
