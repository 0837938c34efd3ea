#pragma once
// A scroll area as high as its contents want, never higher, while its layout has the room;
// given less (its layout's other items keep their least sizes first), it yields and scrolls,
// down to the least height its owner gives (what must show whole at the top of its contents).
// It follows its contents as they grow and shrink (a plain scroll area keeps the size they
// wanted when they were set), and as its width changes where their height follows their
// width. Vertical only: the contents take its width. GUI thread only.
#include <QScrollArea>
#include <functional>

class KyYieldingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit KyYieldingScrollArea(QWidget* parent = nullptr);

    // The contents; the area takes them over.
    void contentsSet(QWidget* contents);
    // The least height it yields to, asked again as its contents change; one pixel without.
    void heightLeastSet(std::function<int()> least);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Never higher than the contents want at the width they have, never lower than the least.
    void heightFollow();

    std::function<int()> heightLeastGet_;
    int heightLeast_ = 0;  // the least height when last asked
};
