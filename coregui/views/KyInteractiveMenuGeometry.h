#pragma once
// The interactive menu's geometry and hit rules, in the menu's own
// coordinates (origin at its top-left corner). Angles are in degrees,
// clockwise from three o'clock, growing downward on screen. No widgets here.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>

namespace KyInteractiveMenuGeometry {

// What the pointer is over: the icon only while the layer is hidden, a choice
// only while it is shown.
enum HotItem : unsigned long { hotNone = 0, hotIcon = 1, hotLayout = 2, hotLink = 3, hotMenu = 4 };

// Choices are squares of a third of the menu's height, never below 16.
qreal choiceSideGet(qreal menuHeight);

// The timeout ring: a square of the menu's smaller side plus both strokes,
// centred on the menu.
QRectF ringRectGet(QSizeF menu, qreal stroke);

// The radial layer: a band centred on the menu's top-left corner and the
// choices (layout, link, menu) fanned out along it, clockwise from the right.
struct Layer {
    QRectF band;                    // the band's bounds
    qreal radius = 0;               // the circle the choices sit on
    qreal step = 0;                 // the angle one choice takes
    std::array<QRectF, 3> choices;  // layout, link, menu; null for a hidden one
    qreal bandStart = 0;            // from the first choice's centre ...
    qreal bandSweep = 0;            // ... to the last one's
};
Layer layerGet(qreal menuWidth, qreal choiceSide, qreal bandStroke, qreal highlightStroke,
               bool linkShown);

// The highlight: a circle round a choice's corners plus its stroke, centred on it.
QRectF highlightRectGet(const QRectF& choice, qreal stroke);

// Left and top edges count as inside (within float tolerance), right and
// bottom edges do not. A null rectangle holds no point.
bool contains(const QRectF& r, QPointF p);

// The hot item for a pointer at p: with the layer shown, the first choice
// (layout, link, menu) holding p; with it hidden, the icon when p lies in
// the menu's rectangle.
HotItem hotItemGet(bool layerShown, QPointF p, QSizeF menu, const std::array<QRectF, 3>& choices);

}  // namespace KyInteractiveMenuGeometry
