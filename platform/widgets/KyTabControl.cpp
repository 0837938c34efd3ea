#include "widgets/KyTabControl.h"

#include <QTabBar>
#include <map>

// Its size hint per tab is the width set for the tab.
class KyTabControl::TabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    void widthSet(int index, int width) {
        if (width > 0)
            widths_[index] = width;
        else
            widths_.erase(index);
        // Setting a text lays the tabs out again, with the new hint.
        if (index >= 0 && index < count()) setTabText(index, tabText(index));
    }
    int widthGet(int index) const {
        auto it = widths_.find(index);
        return it == widths_.end() ? 0 : it->second;
    }

protected:
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        if (const int w = widthGet(index); w > 0) s.setWidth(w);
        return s;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    std::map<int, int> widths_;
};

KyTabControl::KyTabControl(QWidget* parent) : QTabWidget(parent), bar_(new TabBar(this)) {
    setTabBar(bar_);
    bar_->setExpanding(false);
    bar_->setElideMode(Qt::ElideNone);
}

void KyTabControl::tabWidthSet(int index, int width) {
    bar_->widthSet(index, width);
}

int KyTabControl::tabWidthGet(int index) const {
    return bar_->widthGet(index);
}
