#pragma once
// A label that shows its whole text however narrow it is laid out: it asks
// the layout for no width of its own, and a text wider than the label is
// drawn smaller, just as wide as the label. GUI thread only.
#include <QLabel>

class QTextDocument;

class KyFitLabel : public QLabel {
    Q_OBJECT
public:
    explicit KyFitLabel(QWidget* parent = nullptr);

    // The factor the text is drawn at: 1 while it fits.
    double scaleGet() const;
    // The width a label's text takes at its font, with the label's margins;
    // unlike its size hint, never widened to the label's minimum width.
    static int textWidthOf(const QLabel* label);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The label's text laid out on one line, without margins.
    static void documentFill(const QLabel* label, QTextDocument& doc);
};
