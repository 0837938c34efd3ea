#pragma once
// One small form twice: the splash that shows the start-up progress and closes
// itself half a second after the main form shows, and the about box. Both show
// the product picture and an information block with product, version and
// framework; the splash an activity indicator, the about box a Close button.
// The splash never takes the focus, so prompts opened while it is up are not
// put over it. GUI thread only.
#include "kycore_gui/TForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TTimer;

class TFrmSplash : public TForm {
    Q_OBJECT
public:
    enum Mode { modeSplash = 0, modeAbout = 1 };
    static constexpr int clientWidth = 320;
    static constexpr int clientHeight = 317;
    static constexpr int closeDelayMs = 500;

    // A form made before is destroyed first: only the last one is kept.
    TFrmSplash(TComponent* owner, int mode);
    ~TFrmSplash() override;

    // Start-up stage 0: the splash, shown and painted at once.
    static void splashShow();
    // The about box with the caption in place of a progress text; it stays
    // open (application-modal, no nested loop) until Close or Escape.
    static void aboutShow(const KyString& caption);
    // "<B>Product:</B> ...", filled and translated, with the maker's link
    // when the build names the maker's site.
    static KyString infoTextBuild();

    void prepare();
    void progressTextSet(const KyString& text);
    void infoTextSet(const KyString& html);
    int modeGet() const { return mode_; }
    void tmr_Timer(TComponent* sender);

    QWidget* area_ = nullptr;
    QLabel* img_ = nullptr;
    QLabel* txtInfo_ = nullptr;
    QLabel* txtProgress_ = nullptr;
    QProgressBar* ani_ = nullptr;
    QWidget* layBtn_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    TTimer* tmr_ = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void componentsCreate();
    // The splash paints its texts at once, while the GUI thread is busy with a stage.
    void paintNow();

    const int mode_;
};

// The form made last, while it lives.
extern TFrmSplash* FrmSplash;
