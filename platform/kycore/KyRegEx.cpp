/*
 * Wraps QRegularExpression and turns each Qt match into a plain Match record whose groups list
 * holds every capture of the pattern.
 */
#include "kycore/KyRegEx.h"

#include "kycore/KyException.h"

namespace {
// A failed match keeps the defaults: position -1, length 0, no groups. A match gets
// captureCount()+1 groups, and index 0 is the whole match. For example, pattern (a)(b)? on "a"
// gives groups "a", "a", "", because the second group took no part in the match.
KyRegEx::Match matchFrom(const QRegularExpression& re, const QRegularExpressionMatch& m) {
    KyRegEx::Match out;
    out.matched = m.hasMatch();
    if (!out.matched) return out;
    out.position = int(m.capturedStart());
    out.length = int(m.capturedLength());
    for (int i = 0; i <= re.captureCount(); ++i) out.groups.push_back(m.captured(i));
    return out;
}
}  // namespace

// Throws when the pattern does not compile; the message carries Qt's own error text.
KyRegEx::KyRegEx(const KyString& pattern, uint32_t flags) : re_(pattern.qt()) {
    if (!re_.isValid())
        throw KyException("The regular expression '%s' is not valid: %s", pattern,
                          re_.errorString());
}

KyRegEx::Match KyRegEx::match(const KyString& text, int from) const {
    return matchFrom(re_, re_.match(text.qt(), from));
}

std::vector<KyRegEx::Match> KyRegEx::matchAll(const KyString& text) const {
    std::vector<Match> out;
    auto it = re_.globalMatch(text.qt());
    while (it.hasNext()) out.push_back(matchFrom(re_, it.next()));
    return out;
}
