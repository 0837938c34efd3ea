#pragma once
// A tab control whose tabs can be given fixed widths (a tab without one is
// as wide as its text needs), as the platform's tab items with automatic
// sizing off.
#include <QTabWidget>

class KyTabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit KyTabControl(QWidget* parent = nullptr);

    // 0 gives the tab its natural width back.
    void tabWidthSet(int index, int width);
    int tabWidthGet(int index) const;

private:
    class TabBar;
    TabBar* bar_ = nullptr;
};
