#pragma once
// An image list: named icons in a fixed order, each with its pixmaps (16 to
// 48 px) and a base size. Images are looked up by name; an index, once given,
// keeps naming the same image (adding a name again replaces its icon in place).
#include <QIcon>
#include <QObject>
#include <vector>

#include "kycore/TComponent.h"

class KyImageList : public QObject, public TComponent {
    Q_OBJECT
public:
    explicit KyImageList(TComponent* owner = nullptr);

    // The index of the image; base is the size it is drawn at (empty: the
    // icon's smallest pixmap).
    int add(const KyString& name, const QIcon& icon, QSize base = {});
    int countGet() const { return int(items_.size()); }
    // -1 when no image has that name.
    int indexOf(const KyString& name) const;
    // Empty for an index out of range.
    KyString nameGet(int index) const;
    QIcon iconGet(int index) const;
    QSize sizeGet(int index) const;
    // The base-size pixmap of an image; null for an index out of range.
    QPixmap pixmapGet(int index) const;

signals:
    void changed();

private:
    struct Item {
        KyString name;
        QIcon icon;
        QSize base;
    };
    const Item* itemGet(int index) const;
    std::vector<Item> items_;
};
