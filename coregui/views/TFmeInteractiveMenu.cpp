/*
 * Turns mouse presses, touches and gestures into one press state machine: trackingStart,
 * trackPosChange and trackingStop keep tracked_ and hotItem_, the latter from the geometry's hit
 * test. A mouse hold arms tmrPreLong_, whose tick starts the ring animation; a long tap starts the
 * ring at once. When the ring completes while the press lasts, the radial layer shows. On release,
 * trackingStop picks a short click if that stage was not reached and a long click if it was. Every
 * part is placed on overlay_, which moves into the window while any part shows and returns into
 * the menu when none does.
 */
#include "coregui/views/TFmeInteractiveMenu.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTouchEvent>

#include "kycore/TTimer.h"
#include "kycore_gui/KyArc.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyUtilities.h"

namespace G = KyInteractiveMenuGeometry;

namespace {

constexpr int kPreLongMs = 250;
constexpr int kRingMs = 1000;
// Zero or below means no override, so durationsOverride(0, 0) restores 250 and 1000.
int g_preLongMs = 0;  // test overrides; GUI thread only
int g_ringMs = 0;

int preLongMs() {
    return g_preLongMs > 0 ? g_preLongMs : kPreLongMs;
}
int ringMs() {
    return g_ringMs > 0 ? g_ringMs : kRingMs;
}

// Arcs start hidden and show only once partPlace gives them a rectangle.
KyArc* arcMake(QWidget* parent, const char* styleName, qreal stroke, QRgb color, qreal opacity) {
    auto* arc = new KyArc(parent);
    arc->hide();
    arc->strokeThicknessSet(stroke);
    arc->strokeColorSet(QColor::fromRgba(color));
    arc->opacitySet(opacity);
    // Last: the style sheet may set other values for the part's style name.
    KyControl::styleNameSet(arc, styleName);
    return arc;
}

// Each of x, y, width and height is rounded alone, e.g. (0.4, 1.6, 10.5, 9.5) gives (0, 2, 11,
// 10).
QRect rounded(const QRectF& r) {
    return QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height()));
}

}  // namespace

// The wait is re-read at each mouse press and the ring length at each ring start, so an override
// counts from the next press.
void TFmeInteractiveMenu::durationsOverride(int preLongMs, int ringMs) {
    g_preLongMs = preLongMs;
    g_ringMs = ringMs;
}

// Touch events and both gestures are grabbed so that event() receives them.
TFmeInteractiveMenu::TFmeInteractiveMenu(TComponent* owner) : TFrame(owner) {
    resize(80, 80);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::TapAndHoldGesture);
    grabGesture(Qt::PanGesture);

    // The wait stays off until a mouse press arms it.
    tmrPreLong_ = new TTimer(this);
    tmrPreLong_->enabledSet(false);
    tmrPreLong_->intervalSet(preLongMs());
    tmrPreLong_->onTimerSet([this](TComponent*) { tmrPreLong_Timer(); });

    pnlArea_ = new QFrame(this);
    pnlArea_->setObjectName("pnlArea_");
    pnlArea_->setAttribute(Qt::WA_StyledBackground);
    KyControl::hitTestSet(pnlArea_, false);
    KyControl::styleLookupSet(pnlArea_, "imenu");

    // partsCreate must run first: tmoShapeReset needs the ring, and onResize needs the icon and
    // the choices.
    partsCreate();
    tmoShapeReset();
    onResize();
}

TFmeInteractiveMenu::~TFmeInteractiveMenu() {
    // Stops the ring first, so its finished handler cannot run on a menu being torn down.
    if (ringAni_) ringAni_->stop();
    // The layer widget may sit in the window, which outlives the menu.
    if (overlay_ && overlay_->parentWidget() != this) {
        // While the layer widget sits in the menu it goes with the menu as a child; in the window
        // it is removed here, along with the filter on the window.
        overlay_->parentWidget()->removeEventFilter(this);
        delete overlay_;
    }
}

void TFmeInteractiveMenu::partsCreate() {
    icon_ = new KyGlyph(pnlArea_);
    KyControl::styleNameSet(icon_, "imenuIcon");
    KyControl::hitTestSet(icon_, false);
    icon_->setCursor(Qt::PointingHandCursor);
    connect(icon_, &KyGlyph::changed, this, &TFmeInteractiveMenu::onGlyphChanged);

    // Created inside the menu and hidden; partPlace moves it into the window.
    overlay_ = new QWidget(this);
    overlay_->setObjectName("imenuLayer");
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->hide();

    ring_ = arcMake(overlay_, "imenuTmoShape", 10, 0xFF0000FF, 0.6);
    // One pass of the end angle from 0 to 360; finishing it is what opens the layer.
    ringAni_ = new QPropertyAnimation(ring_, "endAngle", this);
    ringAni_->setStartValue(0.0);
    ringAni_->setEndValue(360.0);
    ringAni_->setLoopCount(1);
    connect(ringAni_, &QPropertyAnimation::finished, this,
            &TFmeInteractiveMenu::onTmoShapeAniFinished);

    // The order layout, link, menu matches imageNames_[1..3] and the choice indices of the header.
    const char* names[] = {"imenuImgLayout", "imenuImgLink", "imenuImgMenu"};
    for (int i = 0; i < 3; ++i) {
        choices_[i] = new KyGlyph(overlay_);
        choices_[i]->hide();
        KyControl::styleNameSet(choices_[i], names[i]);
    }
    band_ = arcMake(overlay_, "imenuBackground", 32, 0xFFF5F5F5, 0.8);
    band_->roundCapSet(true);
    highlight_ = arcMake(overlay_, "imenuHighlight", 10, 0xFF0000FF, 0.6);
    highlight_->startAngleSet(0);
    highlight_->endAngleSet(360);
}

void TFmeInteractiveMenu::imagesSet(KyImageList* images) {
    // Choice i shows imageNames_[i + 1], so names set before the images arrive are applied now.
    for (int i = 0; i < 3; ++i) {
        choices_[i]->imagesSet(images);
        imgUpdate(choices_[i], imageNames_[i + 1]);
    }
}

void TFmeInteractiveMenu::iconsSet(KyImageList* images) {
    icon_->imagesSet(images);
    imgUpdate(icon_, imageNames_[0]);
}

void TFmeInteractiveMenu::imageIconNameSet(const KyString& name) {
    // An unchanged name is skipped; a new one is looked up in the glyph's current list at once.
    if (imageNames_[0] == name) return;
    imageNames_[0] = name;
    imgUpdate(icon_, name);
}

void TFmeInteractiveMenu::imageLayoutNameSet(const KyString& name) {
    if (imageNames_[1] == name) return;
    imageNames_[1] = name;
    imgUpdate(choices_[0], name);
}

void TFmeInteractiveMenu::imageLinkNameSet(const KyString& name) {
    if (imageNames_[2] == name) return;
    imageNames_[2] = name;
    imgUpdate(choices_[1], name);
}

void TFmeInteractiveMenu::imageMenuNameSet(const KyString& name) {
    if (imageNames_[3] == name) return;
    imageNames_[3] = name;
    imgUpdate(choices_[2], name);
}

void TFmeInteractiveMenu::imgUpdate(KyGlyph* glyph, const KyString& name) {
    if (glyph) glyph->imageIndexSet(KyUtilities::imageIndexFindByName(glyph->imagesGet(), name));
}

bool TFmeInteractiveMenu::isRingShown() const {
    return ring_ && !ring_->isHidden();
}

// The area always fills the menu; choice sides then follow its height.
void TFmeInteractiveMenu::resizeEvent(QResizeEvent* e) {
    TFrame::resizeEvent(e);
    pnlArea_->setGeometry(rect());
    onResize();
}

void TFmeInteractiveMenu::onResize() {
    choiceSide_ = G::choiceSideGet(pnlArea_->height());
    const int side = qRound(choiceSide_);
    for (auto& c : choices_) c->resize(side, side);
    // Re-centres the icon on the new area.
    onGlyphChanged(icon_);
}

// With an 80x80 area and a 24x24 icon, the centres (39, 39) and (11, 11) move the icon to (28,
// 28).
void TFmeInteractiveMenu::onGlyphChanged(KyGlyph* glyph) {
    KyUtilities::glyphSizeUpdateFromImage(glyph);
    if (glyph == icon_) icon_->move(pnlArea_->rect().center() - icon_->rect().center());
}

// Press handling, mouse.

bool TFmeInteractiveMenu::shiftStateCheck(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                          bool doubleClick) {
    constexpr Qt::KeyboardModifiers keys =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Left together with right, or any of the four keys, refuses.
    return !doubleClick && buttons == Qt::LeftButton && !(modifiers & keys);
}

void TFmeInteractiveMenu::mousePressEvent(QMouseEvent* e) {
    e->accept();
    // The event is always taken; a second press during a press, or any button but left, starts
    // nothing.
    if (pressed_ || e->button() != Qt::LeftButton) return;
    if (!shiftStateCheck(e->buttons(), e->modifiers())) return;
    pressed_ = true;
    trackingStart(e->position(), true);
}

void TFmeInteractiveMenu::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
    if (pressed_) trackPosChange(e->position());
}

void TFmeInteractiveMenu::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (pressed_) {
        pressed_ = false;
        trackingStop(e->position(), e->button() == Qt::LeftButton ||
                                        shiftStateCheck(e->buttons(), e->modifiers()));
    } else if (tracking_) {
        trackingStop(e->position(), false);
    }
}

void TFmeInteractiveMenu::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click starts nothing.
    e->accept();
}

// Press handling, touch.

bool TFmeInteractiveMenu::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Gesture:
            return gestureEventHandle(static_cast<QGestureEvent*>(e));
        case QEvent::TouchBegin:
            // The touch is accepted so that its updates and end arrive; longTap_ starts false for
            // each touch.
            longTap_ = false;
            e->accept();
            return true;
        case QEvent::TouchUpdate: {
            // One finger moving after a long tap (the pan gesture wants two).
            auto* te = static_cast<QTouchEvent*>(e);
            if (longTap_ && tracking_ && !te->points().isEmpty())
                trackPosChange(te->points().first().position());
            e->accept();
            return true;
        }
        case QEvent::TouchEnd:
            touchEnd(static_cast<QTouchEvent*>(e));
            e->accept();
            return true;
        default:
            return TFrame::event(e);
    }
}

void TFmeInteractiveMenu::touchEnd(QTouchEvent* e) {
    // While a mouse press is under way the touch is left to it.
    if (pressed_ || e->points().isEmpty()) return;
    const QPointF pos = e->points().first().position();
    if (!longTap_) {
        // A tap: the touch that started no long tap is a short click.
        tracked_ = pos;
        hitTestUpdate();
        shortClickHandle();
        return;
    }
    longTap_ = false;
    // A long tap lifted without panning ends the press too.
    if (tracking_) trackingStop(pos, true);
}

bool TFmeInteractiveMenu::gestureEventHandle(QGestureEvent* e) {
    // Gesture points are global and are mapped to menu coordinates; the event is always consumed.
    if (auto* g = static_cast<QTapAndHoldGesture*>(e->gesture(Qt::TapAndHoldGesture))) {
        const bool begin = g->state() == Qt::GestureStarted;
        if (gestureHandle(Gesture::longTap, begin, false, mapFromGlobal(g->position())))
            e->accept(g);
    }
    if (auto* g = static_cast<QPanGesture*>(e->gesture(Qt::PanGesture))) {
        const bool begin = g->state() == Qt::GestureStarted;
        const bool end = g->state() == Qt::GestureFinished || g->state() == Qt::GestureCanceled;
        if (gestureHandle(Gesture::pan, begin, end, mapFromGlobal(g->hotSpot() + g->offset())))
            e->accept(g);
    }
    return true;
}

bool TFmeInteractiveMenu::gestureHandle(Gesture gesture, bool begin, bool end, QPointF pos) {
    if (gesture == Gesture::longTap) {
        // Only the start of a long tap counts; it tracks with mouse false, so the ring starts at
        // once.
        if (!begin) return false;
        longTap_ = true;
        trackingStart(pos, false);
        return true;
    }
    // A pan only moves or ends a tracking already started; its own start is ignored, and a cancel
    // ends the press with acting as a finish does.
    if (!tracking_ || begin) return false;
    if (end)
        trackingStop(pos, true);
    else
        trackPosChange(pos);
    return true;
}

// The press state machine.

void TFmeInteractiveMenu::trackingStart(QPointF pos, bool mouse) {
    tracking_ = true;
    tracked_ = pos;
    // A wait or ring left from an earlier press is cleared first.
    tmrPreLong_->enabledSet(false);
    tmoShapeReset();
    // With long clicks off, neither the wait nor the ring starts, so the press can end only as a
    // short click.
    if (longClickEnabled) {
        if (mouse) {
            tmrPreLong_->intervalSet(preLongMs());
            tmrPreLong_->enabledSet(true);
        } else {
            tmoShapeStart();
        }
    }
    hitTestUpdate();
}

void TFmeInteractiveMenu::trackPosChange(QPointF pos) {
    tracked_ = pos;
    hitTestUpdate();
}

void TFmeInteractiveMenu::trackingStop(QPointF pos, bool act) {
    tracking_ = false;
    tracked_ = pos;
    hitTestUpdate();
    // After a handler frees the view, nothing below touches its members.
    QPointer<TFmeInteractiveMenu> self(this);  // a handler may free the view
    if (act) {
        // Before the layer means the wait still pending or the ring still filling: a release at
        // 100 ms or 600 ms is short, one after 1250 ms, with the layer shown, is long.
        const bool beforeLayer = !longClickEnabled || tmrPreLong_->isEnabled() ||
                                 ringAni_->state() == QAbstractAnimation::Running;
        if (beforeLayer)
            shortClickHandle();
        else
            longClickHandle();
    }
    if (!self) return;
    tmrPreLong_->enabledSet(false);
    tmoShapeReset();
    // The layer never outlives the press, also when it ends without acting.
    if (layerShown_) interactiveLayerShow(false);
}

void TFmeInteractiveMenu::tmrPreLong_Timer() {
    tmrPreLong_->enabledSet(false);
    // Only a mouse press still held starts the ring.
    if (pressed_) tmoShapeStart();
}

void TFmeInteractiveMenu::tmoShapeStart() {
    // The ring restarts empty, placed round the area, for the current ring length.
    tmoShapeReset();
    partPlace(ring_, G::ringRectGet(pnlArea_->size(), ring_->strokeThicknessGet()));
    ringAni_->setDuration(ringMs());
    ringAni_->start();
}

void TFmeInteractiveMenu::tmoShapeReset() {
    // The parts are guarded pointers, since the window holding the layer may already be gone.
    if (!ring_) return;
    ringAni_->stop();
    ring_->startAngleSet(-90);
    ring_->endAngleSet(0);
    partHide(ring_);
}

void TFmeInteractiveMenu::onTmoShapeAniFinished() {
    tmoShapeReset();
    // The layer opens only if the press did not end while the ring filled.
    if (pressed_ || tracking_) interactiveLayerShow(true);
}

void TFmeInteractiveMenu::shortClickHandle() {
    tmoShapeReset();
    // Only a release over the icon reaches the handler.
    if (hotItem_ == G::hotIcon && onShortClick) onShortClick(this);
}

void TFmeInteractiveMenu::longClickHandle() {
    tmoShapeReset();
    interactiveLayerShow(false);
    // Hiding the layer leaves hotItem_ as it was, so the handler still reads the chosen item; a
    // release over the icon or nothing calls no handler.
    if (hotItem_ > G::hotIcon && onLongClick) onLongClick(this);
}

// Hot item and highlight.

void TFmeInteractiveMenu::hitTestUpdate() {
    // The same point gives another item once the layer shows, because the choices then count.
    const unsigned long item = G::hotItemGet(layerShown_, tracked_, size(), choiceRects_);
    if (item == hotItem_) return;
    const unsigned long old = hotItem_;
    hotItem_ = item;
    onHitTestChanged(old, item);
}

void TFmeInteractiveMenu::onHitTestChanged(unsigned long, unsigned long newItem) {
    partHide(highlight_);
    // The highlight follows only layout, link and menu; the choice is found by its offset from
    // hotLayout.
    if (newItem >= G::hotLayout && newItem <= G::hotMenu)
        highlightReposition(highlight_, choices_[newItem - G::hotLayout]);
}

void TFmeInteractiveMenu::highlightReposition(KyArc* circle, KyGlyph* glyph) {
    for (int i = 0; i < 3; ++i) {
        // A choice whose rectangle is null is hidden and gets no highlight; raising keeps the
        // circle above the choices.
        if (choices_[i] != glyph || choiceRects_[i].isNull()) continue;
        partPlace(circle, G::highlightRectGet(choiceRects_[i], circle->strokeThicknessGet()));
        circle->raise();
    }
}

bool TFmeInteractiveMenu::checkPtInInteractiveImage(const KyGlyph* glyph, QPointF pos) const {
    // A null glyph or one that is no choice gives false.
    for (int i = 0; i < 3; ++i)
        if (glyph && choices_[i] == glyph) return G::contains(choiceRects_[i], pos);
    return false;
}

// The radial layer.

void TFmeInteractiveMenu::interactiveLayerShow(bool show) {
    // The band is a guarded pointer and may be gone along with the window.
    if (!band_) return;
    if (!show) {
        partHide(highlight_);
        for (int i = 0; i < 3; ++i) {
            partHide(choices_[i]);
            // Null rectangles mark the choices as hidden for the hit test and the highlight.
            choiceRects_[i] = QRectF();
        }
        partHide(band_);
        layerShown_ = false;
        return;
    }
    // The layer is worked out from the width, the choice side, both strokes and whether link is
    // offered; linkChoiceShown is read here at each opening.
    const G::Layer l = G::layerGet(width(), choiceSide_, band_->strokeThicknessGet(),
                                   highlight_->strokeThicknessGet(), linkChoiceShown);
    partPlace(band_, l.band);
    band_->startAngleSet(l.bandStart);
    band_->endAngleSet(l.bandSweep);
    for (int i = 0; i < 3; ++i) {
        choiceRects_[i] = l.choices[i];
        // The geometry gives a null rectangle for a choice it leaves out, which then stays hidden.
        if (l.choices[i].isNull()) {
            partHide(choices_[i]);
            continue;
        }
        partPlace(choices_[i], l.choices[i]);
        choices_[i]->raise();
    }
    layerShown_ = true;
}

// The layer widget over the window.

void TFmeInteractiveMenu::partPlace(QWidget* part, const QRectF& rect) {
    if (!part || !overlay_) return;
    QWidget* win = window();
    // The first placed part moves the layer widget into the window, leaving the filter of any
    // earlier window; the filter is installed only when the window is not the menu.
    if (overlay_->parentWidget() != win) {
        if (overlay_->parentWidget() != this) overlay_->parentWidget()->removeEventFilter(this);
        overlay_->setParent(win);
        if (win != this) win->installEventFilter(this);
    }
    // The layer covers the whole window and lies above its other children.
    overlay_->setGeometry(win->rect());
    overlay_->show();
    overlay_->raise();
    // Menu coordinates become window coordinates: with the area at (100, 40), a rectangle at (-10,
    // -10) lands at (90, 30).
    const QPointF origin = pnlArea_->mapTo(win, QPointF(0, 0));
    part->setGeometry(rounded(rect.translated(origin)));
    part->show();
}

void TFmeInteractiveMenu::partHide(QWidget* part) {
    if (!part) return;
    part->hide();
    // Each hide checks whether the layer widget can leave the window.
    overlayUpdate();
}

void TFmeInteractiveMenu::overlayUpdate() {
    if (!overlay_) return;
    // Any shown direct child keeps the layer widget over the window.
    for (QWidget* w : overlay_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) return;
    // Nothing shows: the layer widget goes back into the menu.
    overlay_->hide();
    if (overlay_->parentWidget() == this) return;
    overlay_->parentWidget()->removeEventFilter(this);
    overlay_->setParent(this);
}

bool TFmeInteractiveMenu::eventFilter(QObject* watched, QEvent* e) {
    // Keeps the layer widget covering the window while the window is resized; the event still goes
    // on.
    if (e->type() == QEvent::Resize && overlay_ && watched == overlay_->parentWidget())
        overlay_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return TFrame::eventFilter(watched, e);
}
