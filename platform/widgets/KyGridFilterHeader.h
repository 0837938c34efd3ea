#pragma once
// A grid's column header with a filter row under the titles: one text box per
// section, kept under its section while columns resize, move or scroll. The
// texts are reported a moment after the typing stops. The title part is
// titleHeightSet high; its words wrap, and a word wider than its column ends
// in an ellipsis. GUI thread only.
#include <QHeaderView>
#include <vector>

class QLineEdit;
class QTimer;

class KyGridFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit KyGridFilterHeader(QWidget* parent = nullptr);

    // One text per section, in section order.
    QStringList textsGet() const;
    // Empties every box (reported as any change).
    void textsClear();
    QLineEdit* editorGet(int section) const;
    int titleHeightGet() const { return titleHeight_; }
    void titleHeightSet(int height);
    QSize sizeHint() const override;
    // The width a section needs to show each word of its title whole.
    int sectionWidthForWordsGet(int logicalIndex) const;
    // The width a section needs to show its title on one line.
    int sectionWidthForTitleGet(int logicalIndex) const;

signals:
    void filtersChanged(const QStringList& texts);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    void updateGeometries() override;

private:
    void editorsSync();
    void editorsPlace();
    int editorHeight() const;
    // What a title's text leaves beside it: the margins and the sort indicator.
    int titleChromeWidth(bool sorted) const;

    std::vector<QLineEdit*> editors_;
    QTimer* report_;
    int titleHeight_ = 24;
};
