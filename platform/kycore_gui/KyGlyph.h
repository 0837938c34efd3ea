#pragma once
// Shows one image of an image list, scaled into its rectangle and centred;
// an index the list does not have shows nothing. Tells of every change of
// its image (a new index or list, or the list's images changing).
#include <QPointer>
#include <QWidget>

#include "kycore_gui/KyImageList.h"

class KyGlyph : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int imageIndex READ imageIndexGet WRITE imageIndexSet)
public:
    explicit KyGlyph(QWidget* parent = nullptr);

    void imagesSet(KyImageList* images);
    KyImageList* imagesGet() const { return images_; }
    void imageIndexSet(int index);
    int imageIndexGet() const { return index_; }
    // The size the current image is drawn at by default; empty when none.
    QSize imageSizeGet() const;

signals:
    void changed(KyGlyph* glyph);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void imageChanged();
    QPointer<KyImageList> images_;
    int index_ = -1;
};
