#include "kycore_gui/TFrame.h"

#include "kycore_gui/KyControl.h"

TFrame::TFrame(TComponent* owner, QWidget* parent)
    : QFrame(parent ? parent : KyControl::parkingGet()), TComponent(owner) {
    // Style sheets paint its background like a panel's.
    setAttribute(Qt::WA_StyledBackground);
}

void TFrame::parentSet(QWidget* parent) {
    KyControl::parentSet(this, parent);
}

void TFrame::release() {
    KyControl::release(this);
}
