#pragma once
// Answers the dialogs a test opens, as a user would: records each one (class,
// caption, message) and closes it on the next loop turn with the result set
// for its class (after filling its fields when asked). Installed while alive.
#include <functional>
#include <map>
#include <vector>

#include "kycore_gui/TDlgBase.h"

namespace testutil {

class DlgResponder {
public:
    struct Entry {
        KyString className;
        KyString caption;
        KyString message;
        int result;
    };
    using Fill = std::function<void(TDlgBase& dlg)>;

    explicit DlgResponder(int defaultResult = TDlgBase::mrOk) : default_(defaultResult) {
        TDlgBase::responderSet([this](TDlgBase& dlg) { return answer(dlg); });
    }
    ~DlgResponder() { TDlgBase::responderSet({}); }
    DlgResponder(const DlgResponder&) = delete;
    DlgResponder& operator=(const DlgResponder&) = delete;

    // Dialogs of that class are answered with result, after fill ran.
    void answerSet(const KyString& className, int result, Fill fill = {}) {
        answers_[className] = {result, std::move(fill)};
    }

    std::vector<Entry> entries;

private:
    int answer(TDlgBase& dlg) {
        const KyString cls = dlg.ClassName();
        int result = default_;
        auto it = answers_.find(cls);
        if (it != answers_.end()) {
            result = it->second.first;
            if (it->second.second) it->second.second(dlg);
        }
        entries.push_back({cls, dlg.captionGet(), dlg.messageGet(), result});
        return result;
    }

    int default_;
    std::map<KyString, std::pair<int, Fill>> answers_;
};

}  // namespace testutil
