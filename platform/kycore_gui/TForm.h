#pragma once
// A form: a top-level window that is a component; its owner frees it.
#include <QWidget>

#include "kycore/TComponent.h"

class TForm : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TForm(TComponent* owner = nullptr);

    void captionSet(const KyString& caption) { setWindowTitle(caption.qt()); }
    KyString captionGet() const { return windowTitle(); }
    // Frees the form once control is back in the event loop.
    void release();
};
