#pragma once
// A layout that places its items left to right and wraps to the next line
// when the width is used up; every line starts at the left. Its height
// follows its width. GUI thread only.
#include <QLayout>
#include <vector>

class KyFlowLayout : public QLayout {
public:
    explicit KyFlowLayout(QWidget* parent = nullptr, int hSpacing = 2, int vSpacing = 2);
    ~KyFlowLayout() override;

    // The height the items take at that width (margins included); 0 without items.
    int contentsHeightGet(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places (when apply) the items in rect; returns the height used.
    int place(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
};
