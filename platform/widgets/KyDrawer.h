#pragma once
// A drawer: a panel that slides in from the left edge over its parent's
// contents (an overlay, the contents keep their size) and out again. It
// follows the parent's height and tells when it starts to move and when it
// has arrived. Hidden at start. GUI thread only.
#include <QWidget>

class QPropertyAnimation;

class KyDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthDefault = 357;
    static constexpr int kDurationDefaultMs = 200;

    explicit KyDrawer(QWidget* parent);

    // The widget shown in the drawer; the drawer takes it over.
    void contentSet(QWidget* content);
    void drawerWidthSet(int width);
    // How long a slide takes; tests make it short.
    void durationSet(int ms);
    int durationGet() const;

    // Slides the panel in or out; nothing while it is already there or on
    // its way.
    void masterShow();
    void masterHide();
    bool isMasterShown() const { return shown_; }
    bool isMoving() const;

signals:
    void startShowing();
    void startHiding();
    void shown();
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slide(bool in);
    void onFinished();
    void geometryFit();

    QPropertyAnimation* anim_;
    bool shown_ = false;  // where it is (or is going)
};
