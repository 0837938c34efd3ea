#pragma once
// A widget's begin/end-update counter: while it is above zero the widget
// holds back its repaints and re-layouts (the widget says how, in
// updateBegun and updateEnded). Brackets nest; an end without a begin does
// nothing. GUI thread only.
#include <QWidget>

class KyUpdateBracket {
public:
    virtual ~KyUpdateBracket() = default;

    void BeginUpdate() {
        if (updateCount_++ == 0) updateBegun();
    }
    void EndUpdate() {
        if (updateCount_ == 0) return;
        if (--updateCount_ == 0) updateEnded();
    }
    bool IsUpdating() const { return updateCount_ > 0; }

protected:
    virtual void updateBegun() {}
    virtual void updateEnded() {}

private:
    int updateCount_ = 0;
};

// Holds a bracket for a scope, also when the scope ends by an exception.
class KyUpdateScope {
public:
    explicit KyUpdateScope(KyUpdateBracket* b) : b_(b) {
        if (b_) b_->BeginUpdate();
    }
    ~KyUpdateScope() {
        if (b_) b_->EndUpdate();
    }
    KyUpdateScope(const KyUpdateScope&) = delete;
    KyUpdateScope& operator=(const KyUpdateScope&) = delete;

private:
    KyUpdateBracket* b_;
};

// Holds back a plain widget's repaints for a scope, and gives it back the state it had.
class KyUpdatesOffScope {
public:
    explicit KyUpdatesOffScope(QWidget* w) : w_(w), was_(w->updatesEnabled()) {
        w_->setUpdatesEnabled(false);
    }
    ~KyUpdatesOffScope() { w_->setUpdatesEnabled(was_); }
    KyUpdatesOffScope(const KyUpdatesOffScope&) = delete;
    KyUpdatesOffScope& operator=(const KyUpdatesOffScope&) = delete;

private:
    QWidget* w_;
    bool was_;
};
