/*
 * Computes the interactive menu's shapes as plain rectangles and angles: the timeout ring round
 * the menu, a radial layer of choice squares on a circle about the top-left corner, a choice's
 * highlight circle, and what a pointer is over. The functions keep no state; a caller sizes
 * choices with choiceSideGet, lays them out with layerGet and passes the layer's choices to
 * hotItemGet.
 */
#include "coregui/views/KyInteractiveMenuGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace KyInteractiveMenuGeometry {

namespace {
constexpr qreal kTolerance = 1e-4;
constexpr qreal kMinChoiceSide = 16;

qreal degrees(qreal radians) {
    return radians * 180 / std::numbers::pi;
}
}  // namespace

qreal choiceSideGet(qreal menuHeight) {
    return std::max(kMinChoiceSide, menuHeight / 3);
}

QRectF ringRectGet(QSizeF menu, qreal stroke) {
    const qreal side = std::min(menu.width(), menu.height()) + 2 * stroke;
    return {(menu.width() - side) / 2, (menu.height() - side) / 2, side, side};
}

Layer layerGet(qreal menuWidth, qreal choiceSide, qreal bandStroke, qreal highlightStroke,
               bool linkShown) {
    Layer l;
    const qreal bandSide = 2 * (menuWidth + 2 * bandStroke);
    l.band = {-bandSide / 2, -bandSide / 2, bandSide, bandSide};
    l.radius = menuWidth + 1.5 * bandStroke;
    // Neighbouring centres are one chord of choiceSide plus highlightStroke apart, and a chord c
    // on radius r spans 2·asin(c/2r); e.g. side 16, stroke 4, radius 50 give asin(0.2) doubled,
    // about 0.403 rad or 23.1°.
    l.step = 2 * std::asin((choiceSide + highlightStroke) / (2 * l.radius));
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !linkShown) continue;
        // Centres sit at half steps, so the first lies half a step past three o'clock; a hidden
        // link keeps its null rectangle and the menu choice takes its slot.
        const qreal a = (shown + 0.5) * l.step;
        l.choices[i] = {l.radius * std::cos(a) - choiceSide / 2,
                        l.radius * std::sin(a) - choiceSide / 2, choiceSide, choiceSide};
        ++shown;
    }
    l.bandStart = degrees(l.step / 2);
    // Measured centre to centre: three shown choices sweep two steps, two sweep one.
    l.bandSweep = degrees((shown - 1) * l.step);
    return l;
}

QRectF highlightRectGet(const QRectF& choice, qreal stroke) {
    const qreal side = choice.width() * std::numbers::sqrt2 + 2 * stroke;
    return {choice.center().x() - side / 2, choice.center().y() - side / 2, side, side};
}

bool contains(const QRectF& r, QPointF p) {
    // Keeps a hidden choice's null rectangle from ever being hit.
    if (r.isNull()) return false;
    return p.x() >= r.left() - kTolerance && p.y() >= r.top() - kTolerance && p.x() < r.right() &&
           p.y() < r.bottom();
}

HotItem hotItemGet(bool layerShown, QPointF p, QSizeF menu, const std::array<QRectF, 3>& choices) {
    if (!layerShown) return contains(QRectF(QPointF(0, 0), menu), p) ? hotIcon : hotNone;
    constexpr HotItem items[] = {hotLayout, hotLink, hotMenu};
    for (int i = 0; i < 3; ++i)
        if (contains(choices[i], p)) return items[i];
    return hotNone;
}

}  // namespace KyInteractiveMenuGeometry
