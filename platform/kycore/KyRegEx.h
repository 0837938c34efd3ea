#pragma once
// Regular expressions over QRegularExpression (Perl syntax). A group that did
// not take part in a match reads as an empty text.
#include <QRegularExpression>
#include <cstdint>
#include <vector>

#include "kycore/KyString.h"

class KyRegEx {
public:
    // Compile flags; Default is the plain Perl-compatible form.
    enum CompileFlag : uint32_t { Default = 0 };

    struct Match {
        bool matched = false;
        KyStringArray groups;  // 0 is the whole match; one entry per group of the pattern
        int position = -1;     // of the whole match
        int length = 0;
        KyString group(size_t i) const { return i < groups.size() ? groups[i] : KyString(); }
    };

    // Throws KyException naming the pattern when it is not valid.
    explicit KyRegEx(const KyString& pattern, uint32_t flags = Default);

    // The first match at or after `from`.
    Match match(const KyString& text, int from = 0) const;
    // Every match, each search going on after the previous match.
    std::vector<Match> matchAll(const KyString& text) const;
    KyString patternGet() const { return re_.pattern(); }

private:
    QRegularExpression re_;
};
