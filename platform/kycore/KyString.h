#pragma once
// The framework's text type: a thin value class over QString with printf-style
// formatting (plain and positional placeholders), locale comparison and a
// stable 64-bit hash.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

class KyString {
public:
    KyString() = default;
    KyString(const QString& s) : s_(s) {}
    KyString(QString&& s) : s_(std::move(s)) {}
    KyString(const char* utf8) : s_(QString::fromUtf8(utf8)) {}
    KyString(const std::string& utf8) : s_(QString::fromStdString(utf8)) {}
    KyString(const wchar_t* w) : s_(QString::fromWCharArray(w)) {}
    KyString(const char16_t* u) : s_(QString::fromUtf16(u)) {}
    KyString(QChar c) : s_(c) {}

    // One argument of format(): text, integer or floating point.
    struct Arg {
        enum Kind { Text, Int, UInt, Real } kind;
        QString text;
        long long i = 0;
        unsigned long long u = 0;
        double d = 0;
        Arg(const KyString& s) : kind(Text), text(s.s_) {}
        Arg(const QString& s) : kind(Text), text(s) {}
        Arg(const char* s) : kind(Text), text(QString::fromUtf8(s)) {}
        Arg(const wchar_t* s) : kind(Text), text(QString::fromWCharArray(s)) {}
        Arg(const std::string& s) : kind(Text), text(QString::fromStdString(s)) {}
        Arg(int v) : kind(Int), i(v) {}
        Arg(long v) : kind(Int), i(v) {}
        Arg(long long v) : kind(Int), i(v) {}
        Arg(unsigned v) : kind(UInt), u(v) {}
        Arg(unsigned long v) : kind(UInt), u(v) {}
        Arg(unsigned long long v) : kind(UInt), u(v) {}
        Arg(double v) : kind(Real), d(v) {}
        Arg(bool v) : kind(Int), i(v ? 1 : 0) {}
    };

    // printf-style: %s %d %i %u %x %X %f %g %e %c %%, flags/width/precision, and
    // positional %N$s. Plain placeholders take the arguments in order. A
    // placeholder without an argument is left as it stands.
    static KyString formatArgs(const KyString& fmt, const std::vector<Arg>& args);
    template <class... A>
    static KyString format(const KyString& fmt, const A&... a) {
        return formatArgs(fmt, std::vector<Arg>{Arg(a)...});
    }

    // 0 when equal; locale-aware order otherwise.
    int compare(const KyString& other, bool ignoreCase = false) const;
    // Equal but for case: how names of components, fields and parameters
    // match. Case folding keeps the length, so most names differ at once, and
    // a name is mostly written as it was given, which a plain compare sees.
    bool sameText(const KyString& other) const {
        return s_.size() == other.s_.size() &&
               (s_ == other.s_ || s_.compare(other.s_, Qt::CaseInsensitive) == 0);
    }
    // FNV-1a 64-bit over the UTF-16LE bytes.
    uint64_t hashGet() const;

    bool isEmpty() const { return s_.isEmpty(); }
    int length() const { return int(s_.size()); }
    const QString& qt() const { return s_; }
    QString& qt() { return s_; }
    operator const QString&() const { return s_; }
    std::string toStdString() const { return s_.toStdString(); }
    std::wstring toStdWString() const { return s_.toStdWString(); }

    // Number conversions: C-locale text first, then the current locale.
    // Throw KyException on text that is not a number.
    long long toInt64() const;
    unsigned long long toUInt64() const;
    double toDouble() const;
    static KyString number(long long v) { return QString::number(v); }
    static KyString number(unsigned long long v) { return QString::number(v); }
    static KyString number(int v) { return QString::number(v); }
    static KyString number(unsigned v) { return QString::number(v); }
    static KyString number(double v) { return QString::number(v, 'g', 15); }

    KyString trimmed() const { return s_.trimmed(); }
    KyString toLower() const { return s_.toLower(); }
    KyString toUpper() const { return s_.toUpper(); }
    bool startsWith(const KyString& p) const { return s_.startsWith(p.s_); }
    bool endsWith(const KyString& p) const { return s_.endsWith(p.s_); }
    bool contains(const KyString& p) const { return s_.contains(p.s_); }

    KyString& operator+=(const KyString& o) {
        s_ += o.s_;
        return *this;
    }
    friend KyString operator+(const KyString& a, const KyString& b) { return a.s_ + b.s_; }
    friend KyString operator+(const KyString& a, const char* b) {
        return a.s_ + QString::fromUtf8(b);
    }
    friend KyString operator+(const char* a, const KyString& b) {
        return QString::fromUtf8(a) + b.s_;
    }
    friend bool operator==(const KyString& a, const KyString& b) { return a.s_ == b.s_; }
    friend bool operator==(const KyString& a, const char* b) {
        return a.s_ == QString::fromUtf8(b);
    }
    friend auto operator<=>(const KyString& a, const KyString& b) {
        return a.s_.compare(b.s_) <=> 0;
    }

private:
    QString s_;
};

// A list of texts.
class KyStringArray : public std::vector<KyString> {
public:
    using std::vector<KyString>::vector;
    KyStringArray() = default;
    KyStringArray(const QStringList& l) {
        for (const auto& s : l) push_back(s);
    }
    static KyStringArray split(const KyString& text, const KyString& sep, bool skipEmpty = true);
    KyString join(const KyString& sep) const;
    int indexOf(const KyString& s) const;
    bool contains(const KyString& s) const { return indexOf(s) >= 0; }
    QStringList toQt() const;
};

template <>
struct std::hash<KyString> {
    size_t operator()(const KyString& s) const noexcept { return qHash(s.qt()); }
};
