/*
 * Implements formatting, comparison, hashing and number parsing for KyString, plus the
 * KyStringArray helpers. formatArgs scans the format text once, copying plain characters and
 * parsing each placeholder into a Spec. render then turns the chosen Arg into text for that
 * conversion, and pad applies the width. Number parsing tries C-locale text first and falls back
 * to the current locale.
 */
#include "kycore/KyString.h"

#include <QCollator>
#include <QLocale>

#include "kycore/KyException.h"
#include "kycore/KyLocale.h"

namespace {

// One parsed placeholder: a width or precision of -1 means none was given, and conv is the
// conversion letter.
struct Spec {
    QString flags;
    int width = -1;
    int precision = -1;
    QChar conv;
};

// Pads to the width only when the text is shorter. '-' pads on the right and wins over '0'. With
// '0' on a signed number the sign stays in front: -42 in "%05d" gives "-0042".
QString pad(QString s, const Spec& sp) {
    if (sp.width < 0 || s.size() >= sp.width) return s;
    if (sp.flags.contains('-')) return s.leftJustified(sp.width, ' ');
    bool zero = sp.flags.contains('0') && sp.conv != 's';
    if (zero && (s.startsWith('-') || s.startsWith('+')))
        return s.left(1) + s.mid(1).rightJustified(sp.width - 1, '0');
    return s.rightJustified(sp.width, zero ? QChar('0') : QChar(' '));
}

// Converts the argument to whatever the conversion needs, so a text can be printed with %d or a
// number with %s. Reals turn into integers by truncation through the cast.
QString render(const KyString::Arg& a, const Spec& sp) {
    const char c = sp.conv.toLatin1();
    auto asInt = [&]() -> long long {
        switch (a.kind) {
            case KyString::Arg::Int: return a.i;
            case KyString::Arg::UInt: return (long long)a.u;
            case KyString::Arg::Real: return (long long)a.d;
            case KyString::Arg::Text: return a.text.toLongLong();
        }
        return 0;
    };
    auto asReal = [&]() -> double {
        switch (a.kind) {
            case KyString::Arg::Int: return double(a.i);
            case KyString::Arg::UInt: return double(a.u);
            case KyString::Arg::Real: return a.d;
            case KyString::Arg::Text: return a.text.toDouble();
        }
        return 0;
    };
    QString out;
    switch (c) {
        case 's':
            switch (a.kind) {
                case KyString::Arg::Text: out = a.text; break;
                case KyString::Arg::Int: out = QString::number(a.i); break;
                case KyString::Arg::UInt: out = QString::number(a.u); break;
                case KyString::Arg::Real: out = QString::number(a.d, 'g', 15); break;
            }
            if (sp.precision >= 0) out.truncate(sp.precision);
            break;
        case 'd':
        case 'i':
            // An unsigned argument is printed as it is, so values above the signed range are not
            // wrapped negative.
            out = a.kind == KyString::Arg::UInt ? QString::number(a.u) : QString::number(asInt());
            if (sp.flags.contains('+') && !out.startsWith('-')) out.prepend('+');
            break;
        case 'u':
            out = a.kind == KyString::Arg::UInt ? QString::number(a.u)
                                                : QString::number((unsigned long long)asInt());
            break;
        case 'x':
        case 'X':
            out = QString::number(
                a.kind == KyString::Arg::UInt ? a.u : (unsigned long long)asInt(), 16);
            if (c == 'X') out = out.toUpper();
            break;
        case 'f':
        case 'e':
        case 'g':
            // Precision defaults to 6, as in printf.
            out = QString::number(asReal(), c, sp.precision >= 0 ? sp.precision : 6);
            break;
        case 'c':
            // Text gives its first character; a number gives the UTF-16 code unit of that value.
            out = a.kind == KyString::Arg::Text ? a.text.left(1) : QString(QChar(char16_t(asInt())));
            break;
    }
    return pad(out, sp);
}

}  // namespace

// Plain placeholders take arguments in order through next; a positional one does not advance it.
// Example: "%2$s-%1$s" with "a", "b" gives "b-a".
KyString KyString::formatArgs(const KyString& fmt, const std::vector<Arg>& args) {
    const QString& f = fmt.s_;
    QString out;
    out.reserve(f.size() + 16);
    size_t next = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        // "%%" prints a single percent sign and skips the second one.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        Spec sp;
        int position = -1;
        // Positional index "N$".
        qsizetype k = j;
        while (k < f.size() && f[k].isDigit()) ++k;
        // Digits count as a position only when '$' follows them, so in "%05d" the digits are read
        // later as flag and width.
        if (k > j && k < f.size() && f[k] == '$') {
            position = f.mid(j, k - j).toInt();
            j = k + 1;
        }
        while (j < f.size() && QStringLiteral("-+ 0#").contains(f[j])) sp.flags += f[j++];
        qsizetype w = j;
        while (j < f.size() && f[j].isDigit()) ++j;
        if (j > w) sp.width = f.mid(w, j - w).toInt();
        if (j < f.size() && f[j] == '.') {
            qsizetype p = ++j;
            while (j < f.size() && f[j].isDigit()) ++j;
            sp.precision = f.mid(p, j - p).toInt();
        }
        while (j < f.size() && QStringLiteral("hlLqjzt").contains(f[j])) ++j;
        if (j >= f.size() || !QStringLiteral("sdiuxXfegc").contains(f[j])) {
            // Only the '%' is copied. Scanning resumes right after it, so the rest of the would-be
            // placeholder comes out literally.
            out += f[i];  // not a placeholder: keep the percent sign
            continue;
        }
        sp.conv = f[j];
        // Positions are 1-based. "%0$s" has position 0 and falls back to the next sequential
        // argument.
        size_t index = position > 0 ? size_t(position - 1) : next++;
        if (index < args.size()) {
            out += render(args[index], sp);
        } else {
            // With no argument for the index, the placeholder text is copied unchanged, e.g.
            // "%3$s" stays as is.
            out += f.mid(i, j - i + 1);
        }
        i = j;
    }
    return out;
}

int KyString::compare(const KyString& other, bool ignoreCase) const {
    if (!ignoreCase) {
        if (s_ == other.s_) return 0;
        int c = QString::localeAwareCompare(s_, other.s_);
        // When the locale calls two different strings equal, the plain code-unit compare breaks
        // the tie. The result is 0 only for identical text.
        return c != 0 ? c : s_.compare(other.s_);
    }
    if (s_.compare(other.s_, Qt::CaseInsensitive) == 0) return 0;
    int c = QString::localeAwareCompare(s_.toLower(), other.s_.toLower());
    // Case-insensitive order uses lower-cased locale comparison. The tie-breaker still returns 0
    // only for texts equal ignoring case.
    return c != 0 ? c : s_.compare(other.s_, Qt::CaseInsensitive);
}

uint64_t KyString::hashGet() const {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (QChar ch : s_) {
        const char16_t u = ch.unicode();
        // Each code unit feeds its low byte and then its high byte. The result depends only on the
        // text, so it is stable between runs.
        h = (h ^ uint8_t(u & 0xff)) * 0x100000001b3ULL;
        h = (h ^ uint8_t(u >> 8)) * 0x100000001b3ULL;
    }
    return h;
}

long long KyString::toInt64() const {
    bool ok = false;
    const QString t = s_.trimmed();
    long long v = t.toLongLong(&ok);
    if (!ok) v = KyLocale::locale().toLongLong(t, &ok);
    // The message shows the original, untrimmed text.
    if (!ok) throw KyException("'%s' is not a valid integer", *this);
    return v;
}

unsigned long long KyString::toUInt64() const {
    bool ok = false;
    const QString t = s_.trimmed();
    unsigned long long v = t.toULongLong(&ok);
    if (!ok) v = KyLocale::locale().toULongLong(t, &ok);
    if (!ok) throw KyException("'%s' is not a valid integer", *this);
    return v;
}

double KyString::toDouble() const {
    bool ok = false;
    const QString t = s_.trimmed();
    double v = t.toDouble(&ok);
    if (!ok) v = KyLocale::locale().toDouble(t, &ok);
    if (!ok) throw KyException("'%s' is not a valid number", *this);
    return v;
}

// With skipEmpty, consecutive separators leave no empty items: "a,,b" split on "," gives "a" and
// "b".
KyStringArray KyStringArray::split(const KyString& text, const KyString& sep, bool skipEmpty) {
    return KyStringArray(
        text.qt().split(sep.qt(), skipEmpty ? Qt::SkipEmptyParts : Qt::KeepEmptyParts));
}

KyString KyStringArray::join(const KyString& sep) const { return toQt().join(sep.qt()); }

int KyStringArray::indexOf(const KyString& s) const {
    // Exact, case-sensitive match; linear search that returns the first position.
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i] == s) return int(i);
    return -1;
}

QStringList KyStringArray::toQt() const {
    QStringList l;
    l.reserve(qsizetype(size()));
    for (const auto& s : *this) l << s.qt();
    return l;
}
