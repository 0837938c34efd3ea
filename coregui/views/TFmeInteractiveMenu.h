#pragma once
// The round icon in a module view's top-left corner. A short press (click or
// tap) released over the icon calls onShortClick. A long press fills a ring
// round the icon (after 250 ms of a mouse hold, at once for a long tap); when
// the ring is full a radial layer of choices (layout, link when offered, menu)
// shows round the icon's corner, and releasing over one calls onLongClick,
// which reads the choice with hotItemGet. The ring and the layer reach beyond
// the menu, so they are shown on a layer widget over the menu's window, which
// the mouse passes through; the geometry and hit tests stay in the menu's own
// coordinates. GUI thread only.
#include <QPointF>
#include <QPointer>
#include <QPropertyAnimation>
#include <array>
#include <functional>

#include "coregui/views/KyInteractiveMenuGeometry.h"
#include "kycore_gui/KyArc.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/TFrame.h"

class KyImageList;
class TTimer;

class TFmeInteractiveMenu : public TFrame {
    Q_OBJECT
public:
    using Handler = std::function<void(TFmeInteractiveMenu* menu)>;
    using HotItem = KyInteractiveMenuGeometry::HotItem;
    enum class Gesture { longTap, pan };

    explicit TFmeInteractiveMenu(TComponent* owner = nullptr);
    ~TFmeInteractiveMenu() override;

    // The choices' images; the icon's images.
    void imagesSet(KyImageList* images);
    void iconsSet(KyImageList* images);
    void imageIconNameSet(const KyString& name);
    void imageLayoutNameSet(const KyString& name);
    void imageLinkNameSet(const KyString& name);
    void imageMenuNameSet(const KyString& name);
    // The glyph shows the named image of its own list; a missing name shows none.
    static void imgUpdate(KyGlyph* glyph, const KyString& name);

    unsigned long hotItemGet() const { return hotItem_; }
    bool isLayerShown() const { return layerShown_; }
    bool isPressed() const { return pressed_; }
    bool isTracking() const { return tracking_; }
    bool isRingShown() const;

    // Read at every press; set by the owning view.
    bool linkChoiceShown = false;
    bool longClickEnabled = true;
    Handler onShortClick;
    Handler onLongClick;

    void interactiveLayerShow(bool show);
    void shortClickHandle();
    void longClickHandle();
    void tmoShapeStart();
    void tmoShapeReset();
    void trackingStart(QPointF pos, bool mouse);
    void trackPosChange(QPointF pos);
    void trackingStop(QPointF pos, bool act);
    void hitTestUpdate();
    void onHitTestChanged(unsigned long oldItem, unsigned long newItem);
    void highlightReposition(KyArc* circle, KyGlyph* glyph);
    bool checkPtInInteractiveImage(const KyGlyph* glyph, QPointF pos) const;
    // Only the left button, touch or pen, with no key and no other button.
    static bool shiftStateCheck(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                bool doubleClick = false);
    // A touch gesture at a point in local coordinates; true when handled.
    bool gestureHandle(Gesture gesture, bool begin, bool end, QPointF pos);

    // The parts, for the owning view and for tests.
    KyGlyph* iconGet() const { return icon_; }
    // 0 layout, 1 link, 2 menu.
    KyGlyph* choiceGet(int i) const { return choices_[i]; }
    QRectF choiceRectGet(int i) const { return choiceRects_[i]; }
    KyArc* ringGet() const { return ring_; }
    KyArc* bandGet() const { return band_; }
    KyArc* highlightGet() const { return highlight_; }
    // The widget over the window that shows the ring and the layer.
    QWidget* layerWidgetGet() const { return overlay_; }

    // Tests only: the 250 ms wait and the 1 s ring in other lengths (0: the real ones).
    static void durationsOverride(int preLongMs, int ringMs);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void partsCreate();
    void onResize();
    void onGlyphChanged(KyGlyph* glyph);
    void tmrPreLong_Timer();
    void onTmoShapeAniFinished();
    bool gestureEventHandle(class QGestureEvent* e);
    void touchEnd(class QTouchEvent* e);
    // Puts a part on the layer widget at a rectangle in menu coordinates.
    void partPlace(QWidget* part, const QRectF& rect);
    void partHide(QWidget* part);
    // The layer widget lies over the window while a part shows, else it is
    // parked inside the menu.
    void overlayUpdate();

    TTimer* tmrPreLong_ = nullptr;
    QFrame* pnlArea_ = nullptr;
    KyGlyph* icon_ = nullptr;  // child of pnlArea_
    // The layer widget and its parts: it may sit in the window, which can go first.
    QPointer<QWidget> overlay_;
    QPointer<KyArc> ring_;
    QPointer<QPropertyAnimation> ringAni_;
    std::array<QPointer<KyGlyph>, 3> choices_;
    QPointer<KyArc> band_;
    QPointer<KyArc> highlight_;

    bool pressed_ = false;
    bool tracking_ = false;
    bool layerShown_ = false;
    bool longTap_ = false;  // the current touch started a long tap
    QPointF tracked_;
    unsigned long hotItem_ = KyInteractiveMenuGeometry::hotNone;
    qreal choiceSide_ = 16;
    std::array<QRectF, 3> choiceRects_;  // menu coordinates; null while hidden
    std::array<KyString, 4> imageNames_ = {"icon", "layout", "link", "menu"};
};
