#pragma once
// The sessions browser's window: one per program, owned by the main window,
// with the browser's View and Edit menus in its menu bar. Every show fills the
// browser from the database again; closing only hides it. GUI thread only.
#include "kycore_gui/TForm.h"

class KyI18nManagerScope;
class QMenuBar;
class TFmePersistentSessionsView;

class TFrmSessions : public TForm {
    Q_OBJECT
public:
    explicit TFrmSessions(TComponent* owner);

    // Shows the window (filled anew) or, when it shows already, raises it.
    void showOrRaise();

    TFmePersistentSessionsView* view_ = nullptr;
    QMenuBar* menuBar_ = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void captionUpdate();
    KyI18nManagerScope* i18nScope_ = nullptr;
};
