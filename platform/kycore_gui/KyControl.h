#pragma once
// What every widget needs beyond Qt to stand in for a platform control: a
// visual parent apart from its owner (a widget shown nowhere is parked in a
// hidden widget, never left parentless, which would make it a window), free
// text and style names as dynamic properties that style sheets select on, a
// deferred release, and a hit test that can be switched off for a container
// without blocking its children. GUI thread only.
#include <QWidget>

#include "kycore/KyString.h"

class KyControl {
public:
    // The dynamic properties: free text, the style lookup and the style name.
    static constexpr const char* propTagString = "TagString";
    static constexpr const char* propStyleLookup = "styleLookup";
    static constexpr const char* propStyleName = "styleName";

    // The hidden widget that holds the widgets shown nowhere; made on first use.
    static QWidget* parkingGet();
    // Shows w in parent; null parks it. A window (a dialog, a form) keeps its
    // window flags.
    static void parentSet(QWidget* w, QWidget* parent);
    static bool isParked(const QWidget* w);

    static void tagStringSet(QObject* o, const KyString& text);
    static KyString tagStringGet(const QObject* o);
    // Style sheets select on these ([styleLookup="moduleView"]): a change
    // polishes the widget and its children again.
    static void styleLookupSet(QWidget* w, const KyString& lookup);
    static KyString styleLookupGet(const QWidget* w);
    static void styleNameSet(QWidget* w, const KyString& name);
    static KyString styleNameGet(const QWidget* w);
    static void repolish(QWidget* w);

    // Frees o once control is back in the event loop; freeing it earlier
    // (its owner going first) is safe.
    static void release(QObject* o);

    // Off: the widget takes no mouse input itself while its children still
    // take theirs. A widget without children is see-through (the input goes
    // to whatever lies under it); one with children hands it to its parent.
    static void hitTestSet(QWidget* w, bool on);
    static bool hitTestGet(const QWidget* w);
};
