#pragma once
// A frame: a widget that is a component. Its owner frees it; its Qt parent
// only says where it shows. Without a parent it is parked, never a window.
#include <QFrame>

#include "kycore/TComponent.h"

class TFrame : public QFrame, public TComponent {
    Q_OBJECT
public:
    explicit TFrame(TComponent* owner = nullptr, QWidget* parent = nullptr);

    // Shows the frame in parent; null detaches (parks) it.
    void parentSet(QWidget* parent);
    // Frees the frame once control is back in the event loop.
    void release();
};
