#pragma once
// A widget's begin/end-update counter: while it is above zero the widget
// holds back its repaints and re-layouts (the widget says how, in
// updateBegun and updateEnded). Brackets nest; an end without a begin does
// nothing. GUI thread only.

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
