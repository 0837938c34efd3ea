#pragma once
// A painted rectangle (a selection frame, a coloured area): fill, stroke and
// corner radius are properties, so style sheets set them (qproperty-strokeColor).
#include <QColor>
#include <QWidget>

class KyRectangle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColorGet WRITE fillColorSet)
    Q_PROPERTY(QColor strokeColor READ strokeColorGet WRITE strokeColorSet)
    Q_PROPERTY(qreal strokeThickness READ strokeThicknessGet WRITE strokeThicknessSet)
    Q_PROPERTY(qreal cornerRadius READ cornerRadiusGet WRITE cornerRadiusSet)
public:
    explicit KyRectangle(QWidget* parent = nullptr);

    // A transparent colour draws nothing.
    void fillColorSet(const QColor& c);
    QColor fillColorGet() const { return fill_; }
    void strokeColorSet(const QColor& c);
    QColor strokeColorGet() const { return stroke_; }
    void strokeThicknessSet(qreal t);
    qreal strokeThicknessGet() const { return thickness_; }
    void cornerRadiusSet(qreal r);
    qreal cornerRadiusGet() const { return radius_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor fill_ = Qt::transparent;
    QColor stroke_ = Qt::black;
    qreal thickness_ = 1;
    qreal radius_ = 0;
};
