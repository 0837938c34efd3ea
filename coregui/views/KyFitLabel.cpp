/*
 * A label that, when narrower than its text, draws the text shrunk evenly to fit instead of
 * clipping it. The text goes into a QTextDocument that picks plain or rich text the way QLabel
 * does. The scale is the label's width over its size hint. At full width the base QLabel paints.
 */
#include "coregui/views/KyFitLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

KyFitLabel::KyFitLabel(QWidget* parent) : QLabel(parent) {}

void KyFitLabel::documentFill(const QLabel* label, QTextDocument& doc) {
    doc.setDocumentMargin(0);
    doc.setDefaultFont(label->font());
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        doc.setPlainText(label->text());
    else
        doc.setHtml(label->text());
}

int KyFitLabel::textWidthOf(const QLabel* label) {
    QTextDocument doc;
    documentFill(label, doc);
    const QMargins m = label->contentsMargins();
    // For example, an ideal width of 120.3 rounds up to 121; adding contents margins 2 and 2,
    // margin 1 twice, and indent -1 counted as 0 gives 127.
    return int(std::ceil(doc.idealWidth())) + m.left() + m.right() + 2 * label->margin() +
           std::max(0, label->indent());
}

double KyFitLabel::scaleGet() const {
    // The label sets no minimum width: its cached size hint is its text's width.
    const int needed = sizeHint().width();
    // For example, width 80 against a hint of 160 gives 0.5; any hint at or below the width gives
    // 1.
    return needed > width() && needed > 0 ? std::max(0.0, double(width()) / needed) : 1.0;
}

QSize KyFitLabel::minimumSizeHint() const {
    // A zero minimum width lets layouts squeeze the label below its text, which paintEvent then
    // scales.
    return {0, QLabel::minimumSizeHint().height()};
}

void KyFitLabel::paintEvent(QPaintEvent* e) {
    const double scale = scaleGet();
    if (scale >= 1.0) {
        QLabel::paintEvent(e);
        return;
    }
    // QFrame draws only the frame; the text comes from the scaled document below.
    QFrame::paintEvent(e);
    QTextDocument doc;
    documentFill(this, doc);
    const QRectF area = contentsRect();
    // The height is scaled so the alignment centres or bottoms the shrunk text; for example, 20 at
    // 0.5 becomes 10.
    const double height = doc.size().height() * scale;
    double top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - height) / 2;
    if (alignment() & Qt::AlignBottom) top += area.height() - height;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(area.left(), top);
    p.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    // The text takes the colour of the label's foreground role.
    ctx.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    doc.documentLayout()->draw(&p, ctx);
}
