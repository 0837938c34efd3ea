/*
 * Shares the room of one layout row between a KyFitLabel value and the parts beside it. The filter
 * on the row, and on each part box with a layout, refits on every resize or layout request; fit
 * narrows visible parts, in order, from their design widths toward their texts' needs until the
 * value's size hint fits. textWidthGet caches each text's width until its look changes.
 */
#include "coregui/views/KyValueRowFit.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <tuple>

#include "coregui/views/KyFitLabel.h"

KyValueRowFit::KyValueRowFit(QWidget* row, KyFitLabel* value, std::vector<Part> parts)
    : QObject(row), row_(row), value_(value), parts_(std::move(parts)) {
    row_->installEventFilter(this);
    for (const Part& p : parts_)
        if (p.box->layout()) p.box->installEventFilter(this);  // its texts lay out there
}

int KyValueRowFit::textWidthGet(const QLabel* text) {
    TextWidth now{text->text(),   text->font(),  text->textFormat(), text->contentsMargins(),
                  text->margin(), text->indent()};
    const auto look = [](const TextWidth& w) {
        return std::tie(w.text, w.font, w.format, w.margins, w.margin, w.indent);
    };
    TextWidth& kept = widths_[text];
    // A width of -1 marks a text not yet measured.
    if (kept.width < 0 || look(kept) != look(now)) {
        now.width = KyFitLabel::textWidthOf(text);
        kept = std::move(now);
    }
    return kept.width;
}

int KyValueRowFit::neededGet(const Part& part) {
    int needed = 0;
    for (QLabel* t : part.texts)
        if (!t->isHidden()) needed = std::max(needed, textWidthGet(t));
    if (QLayout* lay = part.box->layout())
        needed += lay->contentsMargins().left() + lay->contentsMargins().right();
    return needed;
}

void KyValueRowFit::fit() {
    QLayout* lay = row_->layout();
    if (!lay) return;
    // What the row holds besides the value and the parts (the gap).
    int fixed = 0;
    for (int i = 0; i < lay->count(); ++i) {
        QLayoutItem* item = lay->itemAt(i);
        QWidget* w = item->widget();
        const bool isPart = std::any_of(parts_.begin(), parts_.end(),
                                        [w](const Part& p) { return p.box == w; });
        // A spacer has no widget, so w is null and its size hint counts here, e.g. the 4-pixel gap
        // after the label.
        if (w != value_ && !isPart) fixed += item->sizeHint().width();
    }
    int room = row_->contentsRect().marginsRemoved(lay->contentsMargins()).width() - fixed;
    for (const Part& p : parts_)
        if (!p.box->isHidden()) room -= p.designWidth;
    // E.g. 100 left after the design widths and a value hint of 130 lack 30: a part of design 57
    // needing 40 gives 17, the next gives up to 13.
    int lacking = value_->sizeHint().width() - room;
    for (const Part& p : parts_) {
        if (p.box->isHidden()) continue;
        // A negative lack clamps to 0, so every visible part returns to its design width once the
        // value fits.
        const int given = std::clamp(lacking, 0, std::max(0, p.designWidth - neededGet(p)));
        lacking -= given;
        p.box->setFixedWidth(p.designWidth - given);
    }
}

bool KyValueRowFit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) fit();
    // The event always passes on; the filter only watches.
    return QObject::eventFilter(watched, e);
}
