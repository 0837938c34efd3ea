#include "kycore_gui/KyControl.h"

#include <QEvent>
#include <QPointer>
#include <QStyle>

namespace {

constexpr const char* kPropHitTestOff = "kyHitTestOff";
// Set while the hit test made the widget transparent (and so may clear it).
constexpr const char* kPropHitTestSeeThrough = "kyHitTestSeeThrough";

bool hasChildWidgets(const QObject* w) {
    for (const QObject* c : w->children())
        if (c->isWidgetType()) return true;
    return false;
}

// A widget without children of its own lets the mouse through to what lies
// under it, a sibling below included (the parent alone would miss it); one
// with children cannot, since the attribute would hide them too.
void seeThroughUpdate(QWidget* w) {
    const bool on = w->property(kPropHitTestOff).toBool() && !hasChildWidgets(w);
    const bool was = w->property(kPropHitTestSeeThrough).toBool();
    if (on == was) return;
    if (on && w->testAttribute(Qt::WA_TransparentForMouseEvents)) return;  // set by its owner
    w->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    w->setProperty(kPropHitTestSeeThrough, on);
}

// Mouse input for a widget whose hit test is off is refused, so Qt hands it
// on to the parent; its children are asked before it and keep theirs.
class HitTestFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                if (watched->property(kPropHitTestOff).toBool()) {
                    e->ignore();
                    return true;
                }
                return false;
            case QEvent::ChildAdded:
            case QEvent::ChildRemoved:
                if (static_cast<QChildEvent*>(e)->child()->isWidgetType())
                    seeThroughUpdate(static_cast<QWidget*>(watched));
                return false;
            default:
                return false;
        }
    }
};

HitTestFilter& hitTestFilter() {
    // Never freed: widgets may still name it as their filter while the process ends.
    static auto* f = new HitTestFilter;
    return *f;
}

}  // namespace

QWidget* KyControl::parkingGet() {
    // Lives as long as the process; whatever it holds belongs to an owner.
    static QPointer<QWidget> parking;
    if (!parking) {
        parking = new QWidget;
        parking->setObjectName("kyParking");
        parking->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return parking;
}

void KyControl::parentSet(QWidget* w, QWidget* parent) {
    if (!w) return;
    QWidget* target = parent ? parent : parkingGet();
    if (w->parentWidget() == target) return;
    const bool explicitlyHidden =
        w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    const bool shownWindow = w->isWindow() && w->isVisible();
    w->setParent(target, w->windowFlags());
    // Qt hides what it moves: a child shows in its new parent as it did in the
    // old one, a window that was open stays open.
    if ((!w->isWindow() && parent && !explicitlyHidden) || shownWindow) w->show();
}

bool KyControl::isParked(const QWidget* w) {
    return w && w->parentWidget() == parkingGet();
}

void KyControl::tagStringSet(QObject* o, const KyString& text) {
    o->setProperty(propTagString, text.qt());
}

KyString KyControl::tagStringGet(const QObject* o) {
    return o->property(propTagString).toString();
}

void KyControl::styleLookupSet(QWidget* w, const KyString& lookup) {
    if (styleLookupGet(w) == lookup) return;
    w->setProperty(propStyleLookup, lookup.qt());
    repolish(w);
}

KyString KyControl::styleLookupGet(const QWidget* w) {
    return w->property(propStyleLookup).toString();
}

void KyControl::styleNameSet(QWidget* w, const KyString& name) {
    if (styleNameGet(w) == name) return;
    w->setProperty(propStyleName, name.qt());
    repolish(w);
}

KyString KyControl::styleNameGet(const QWidget* w) {
    return w->property(propStyleName).toString();
}

void KyControl::repolish(QWidget* w) {
    // Selectors may name the widget as an ancestor: its children match anew too.
    QList<QWidget*> all = w->findChildren<QWidget*>();
    all.prepend(w);
    for (QWidget* x : all) {
        x->style()->unpolish(x);
        x->style()->polish(x);
        x->update();
    }
}

void KyControl::release(QObject* o) {
    if (o) o->deleteLater();
}

void KyControl::hitTestSet(QWidget* w, bool on) {
    if (hitTestGet(w) == on) return;
    w->setProperty(kPropHitTestOff, !on);
    if (on)
        w->removeEventFilter(&hitTestFilter());
    else
        w->installEventFilter(&hitTestFilter());
    seeThroughUpdate(w);
}

bool KyControl::hitTestGet(const QWidget* w) {
    return !w->property(kPropHitTestOff).toBool();
}
