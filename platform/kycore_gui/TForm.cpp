/*
 * Makes a top-level window that is also a component.
 */
#include "kycore_gui/TForm.h"

#include "kycore_gui/KyControl.h"

TForm::TForm(TComponent* owner) : QWidget(nullptr, Qt::Window), TComponent(owner) {
    setAttribute(Qt::WA_StyledBackground);
}

void TForm::release() {
    KyControl::release(this);
}
