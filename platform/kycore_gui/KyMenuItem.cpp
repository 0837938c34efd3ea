#include "kycore_gui/KyMenuItem.h"

#include "kycore_gui/KyI18nTreeTranslator.h"

KyMenuItem::KyMenuItem(QObject* parent, QAction* action) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] {
        if (!action_) return;
        QPointer<KyMenuItem> self(this);
        action_->trigger();
        // A checked item of an exclusive group stays checked when triggered;
        // this item, toggled by its own click, follows it back (unless the
        // action's work freed it).
        if (self) sync();
    });
    actionSet(action);
}

void KyMenuItem::actionSet(QAction* action) {
    if (action_ == action) return;
    if (action_) disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    // The action's own texts are translated; the item only mirrors them.
    KyI18nTreeTranslator::skipSet(this, action != nullptr);
    if (action_) connect(action_, &QAction::changed, this, &KyMenuItem::sync);
    sync();
}

void KyMenuItem::sync() {
    if (!action_) return;
    setText(action_->text());
    setIcon(action_->icon());
    setToolTip(action_->toolTip());
    setStatusTip(action_->statusTip());
    setEnabled(action_->isEnabled());
    if (visibleMirror_) setVisible(action_->isVisible());
    setCheckable(action_->isCheckable());
    setChecked(action_->isChecked());
}
