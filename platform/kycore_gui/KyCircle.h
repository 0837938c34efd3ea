#pragma once
// A painted circle outline: the largest circle centred in the widget, drawn
// inside it with its stroke. Stroke colour and thickness are properties a
// style sheet can set (qproperty-strokeColor, qproperty-strokeThickness).
#include <QColor>
#include <QWidget>

class KyCircle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor strokeColor READ strokeColorGet WRITE strokeColorSet)
    Q_PROPERTY(qreal strokeThickness READ strokeThicknessGet WRITE strokeThicknessSet)
public:
    explicit KyCircle(QWidget* parent = nullptr);

    QColor strokeColorGet() const { return strokeColor_; }
    void strokeColorSet(const QColor& color);
    qreal strokeThicknessGet() const { return strokeThickness_; }
    void strokeThicknessSet(qreal thickness);

protected:
    void paintEvent(QPaintEvent* e) override;
    // The square the stroke runs along: centred, inset by half the stroke.
    QRectF strokeRectGet() const;

private:
    QColor strokeColor_ = Qt::darkGray;
    qreal strokeThickness_ = 1;
};
