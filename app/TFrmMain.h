#pragma once
// The main form, for now a plain window: closing it stops the running
// branches first, then hides it and starts the staged shut-down; the views,
// menus and pages come with the main window's own work. GUI thread only.
#include "kycore_gui/TForm.h"

class KyBusyMessage;

class TFrmMain : public TForm {
    Q_OBJECT
public:
    explicit TFrmMain(TComponent* owner);
    ~TFrmMain() override;

    // The tile layout of the views; there are no views to save yet.
    void viewsLayoutSave() {}

protected:
    // Refused while a branch runs: the branches are asked to stop and a busy
    // message closes the form again once none runs. Accepted, the form hides
    // (only the last shut-down stage ends the program) and "appUnInit" 0 is
    // posted, once.
    void closeEvent(QCloseEvent* e) override;

private:
    void branchesStopThenClose();

    KyBusyMessage* busy_ = nullptr;  // freed with the form
    bool closing_ = false;
};

// The main form while it lives.
extern TFrmMain* FrmMain;
