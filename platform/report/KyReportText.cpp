/*
 * Expands brace items in a template text. expand finds each '{', locates its closing brace with
 * itemEnd, and evaluates the inside with itemEval. A bare name goes to the name callback, while a
 * name with a parenthesised argument list goes to call, after argsParse has turned quoted texts
 * and names into argument strings. An item that fails to parse leaves its '{' as literal text, and
 * scanning resumes just after it.
 */
#include "report/KyReportText.h"

#include <optional>

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

// The arguments of a call between its parentheses; none when malformed.
std::optional<std::vector<KyString>> argsParse(const QString& s,
                                               const KyReportText::NameGet& name) {
    std::vector<KyString> args;
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < s.size() && s[i].isSpace()) ++i;
    };
    skipSpace();
    // An empty or blank argument list, as in f(), gives a call with no arguments.
    if (i == s.size()) return args;
    while (true) {
        skipSpace();
        if (i < s.size() && s[i] == '\'') {
            QString text;
            for (++i;; ++i) {
                if (i >= s.size()) return std::nullopt;
                if (s[i] == '\'') {
                    // A doubled quote inside a quoted text stands for one quote: 'it''s' gives
                    // it's.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        text += '\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i];
            }
            args.emplace_back(text);
        } else {
            const qsizetype start = i;
            while (i < s.size() && isNameChar(s[i])) ++i;
            // An argument that is neither quoted nor made of name characters, such as "-", makes
            // the item invalid.
            if (i == start) return std::nullopt;
            // A name argument is replaced by its value while the arguments are parsed.
            args.push_back(name(s.mid(start, i - start)));
        }
        skipSpace();
        if (i == s.size()) return args;
        if (s[i] != ',') return std::nullopt;
        ++i;
    }
}

std::optional<KyString> itemEval(const QString& item, const KyReportText::NameGet& name,
                                 const KyReportText::Call& call) {
    const QString s = item.trimmed();
    qsizetype i = 0;
    while (i < s.size() && isNameChar(s[i])) ++i;
    if (i == 0) return std::nullopt;
    if (i == s.size()) return name(s);
    // After the name, the rest must be one parenthesised list ending the item, so "f(a) x" fails.
    if (s[i] != '(' || !s.endsWith(')')) return std::nullopt;
    const auto args = argsParse(s.mid(i + 1, s.size() - i - 2), name);
    if (!args) return std::nullopt;
    return call(s.left(i), *args);
}

// The brace that closes the item opened at open, outside quoted texts; -1 when none.
qsizetype itemEnd(const QString& t, qsizetype open) {
    bool quoted = false;
    for (qsizetype i = open + 1; i < t.size(); ++i) {
        // A quote toggles the state, so a brace inside a quoted text does not end the item, as in
        // {f('}')}. A doubled quote toggles twice and stays quoted. An unquoted '{' inside an item
        // makes it invalid.
        if (t[i] == '\'')
            quoted = !quoted;
        else if (!quoted && t[i] == '}')
            return i;
        else if (!quoted && t[i] == '{')
            return -1;
    }
    return -1;
}

}  // namespace

namespace KyReportText {

KyString expand(const KyString& text, const NameGet& name, const Call& call) {
    const QString& t = text.qt();
    // A text with no brace is returned as it is, without building a copy.
    if (!t.contains('{')) return text;
    QString out;
    qsizetype i = 0;
    while (i < t.size()) {
        const qsizetype open = t.indexOf('{', i);
        if (open < 0) {
            out += t.mid(i);
            break;
        }
        out += t.mid(i, open - i);
        const qsizetype close = itemEnd(t, open);
        const auto value =
            close < 0 ? std::nullopt : itemEval(t.mid(open + 1, close - open - 1), name, call);
        if (!value) {
            // Example: "{a b}" fails because a space follows the name. The '{' is copied, and "a
            // b}" follows as plain text.
            out += '{';
            i = open + 1;
            continue;
        }
        out += value->qt();
        i = close + 1;
    }
    return out;
}

}  // namespace KyReportText
