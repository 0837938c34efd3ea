#include "core/data/KyDbFilterSql.h"

#include <algorithm>
#include <cstring>
#include <forward_list>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "kycore/KyException.h"

namespace {
// The value as it is bound: integers as Int64 (above the largest stored integer a real,
// which compares the same way), date-times as their stored text.
void bindValueAppend(KyVariantArray& out, const KyVariant& v) {
    using K = KyVariant::Kind;
    switch (v.kind()) {
        case K::Bool:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
            out.emplace_back((long long)v.asInt64());
            return;
        case K::UInt64: {
            const uint64_t u = v.asUInt64();
            if (u > uint64_t(std::numeric_limits<int64_t>::max()))
                out.emplace_back(double(u));
            else
                out.emplace_back((long long)u);
            return;
        }
        case K::Double:
            out.emplace_back(v.asDouble());
            return;
        case K::String:
        case K::BinBuffer:
            out.push_back(v);
            return;
        case K::DateTime:
            out.emplace_back(v.asDateTime().textGet());
            return;
        default:
            out.emplace_back(v.asString());
    }
}

// What every value placeholder starts with; its number follows.
constexpr char16_t kParamPrefix[] = u":f";

using View = std::u16string_view;

View viewOf(const KyString& s) {
    return {reinterpret_cast<const char16_t*>(s.qt().constData()), size_t(s.length())};
}

// Names, operators and numbers are a few characters long: they are copied and
// compared in place, in a few overlapping words, rather than by a call.
uint64_t word(const char16_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void wordPut(char16_t* p, uint64_t w) {
    std::memcpy(p, &w, sizeof w);
}

[[gnu::always_inline]] inline void charsCopy(char16_t* to, const char16_t* from, size_t n) {
    if (n >= 4 && n <= 8) {
        const uint64_t head = word(from), tail = word(from + n - 4);
        wordPut(to, head);
        wordPut(to + n - 4, tail);
        return;
    }
    if (n > 8 && n <= 16) {
        const uint64_t head0 = word(from), head1 = word(from + 4);
        const uint64_t tail0 = word(from + n - 8), tail1 = word(from + n - 4);
        wordPut(to, head0);
        wordPut(to + 4, head1);
        wordPut(to + n - 8, tail0);
        wordPut(to + n - 4, tail1);
        return;
    }
    switch (n) {
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        case 1:
            to[0] = from[0];
            [[fallthrough]];
        case 0:
            return;
        default:
            std::memcpy(to, from, n * 2);
    }
}

[[gnu::always_inline]] inline bool sameText(View a, View b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 4 && n <= 8)
        return word(a.data()) == word(b.data()) && word(a.data() + n - 4) == word(b.data() + n - 4);
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    return std::memcmp(a.data(), b.data(), n * 2) == 0;
}

// The SQL text of one render, written as plain UTF-16 into a buffer of the thread's
// own that is kept from one render to the next: a render allocates only what it
// returns, and each append checks the room once.
class Writer {
public:
    Writer() : buf_(buffer()), at_(buf_.data()), end_(at_ + buf_.size()) {}

    void put(char16_t c) {
        room(1);
        *at_++ = c;
    }
    void put(View text) {
        room(text.size());
        charsCopy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void put(const KyString& text) { put(viewOf(text)); }
    // " text", with a space after it when spaced.
    void spaced(const KyString& text, bool after) {
        const View v = viewOf(text);
        room(v.size() + 2);
        *at_++ = u' ';
        charsCopy(at_, v.data(), v.size());
        at_ += v.size();
        if (after) *at_++ = u' ';
    }
    template <size_t N>
    void put(const char16_t (&text)[N]) {
        room(N - 1);
        for (size_t i = 0; i + 1 < N; ++i) *at_++ = text[i];
    }
    // The placeholder of value n: the prefix and the number.
    void param(size_t n) {
        constexpr size_t prefix = std::size(kParamPrefix) - 1;
        room(prefix + 20);
        for (size_t i = 0; i < prefix; ++i) *at_++ = kParamPrefix[i];
        if (n < 100) {  // most are
            if (n >= 10) *at_++ = char16_t(u'0' + n / 10);
            *at_++ = char16_t(u'0' + n % 10);
            return;
        }
        size_t digits = 1;
        for (size_t m = n; m >= 10; m /= 10) ++digits;
        at_ += digits;
        for (char16_t* p = at_; digits--; n /= 10) *--p = char16_t(u'0' + n % 10);
    }
    // [name], with every "]" in it doubled.
    void identifier(const KyString& name) {
        const View text = viewOf(name);
        room(2 * text.size() + 2);
        *at_++ = u'[';
        for (char16_t c : text) {
            if (c == u']') *at_++ = c;
            *at_++ = c;
        }
        *at_++ = u']';
    }
    size_t sizeGet() const { return size_t(at_ - buf_.data()); }
    // The text written from at on: once more.
    void repeat(size_t at, size_t length) {
        room(length);
        charsCopy(at_, buf_.data() + at, length);
        at_ += length;
    }
    KyString text() const { return QString::fromUtf16(buf_.data(), qsizetype(sizeGet())); }

private:
    static std::u16string& buffer() {
        thread_local std::u16string buf(2048, u'\0');
        return buf;
    }
    void room(size_t n) {
        if (size_t(end_ - at_) < n) grow(n);
    }
    [[gnu::noinline]] void grow(size_t n) {
        const size_t used = size_t(at_ - buf_.data());
        buf_.resize(std::max(2 * buf_.size(), used + n));
        at_ = buf_.data() + used;
        end_ = buf_.data() + buf_.size();
    }

    std::u16string& buf_;
    char16_t* at_;
    char16_t* end_;
};

// One condition rendered: its text, the literal values it binds (in placeholder
// order, numbered on from firstParam) and the table aliases it names.
class Render {
public:
    Render(const KyDbFilterBuilder& filter, const KyDbFilterSqlNames& allowed,
           KyVariantArray& values)
        : filter_(filter), allowed_(allowed), values_(values) {}

    void element(const KyDbFilterElement* e) {
        if (!e) incomplete();
        typed(e, e->typeGet());
    }

    KyDbFilterSql::Condition conditionGet() { return {out_.text(), std::move(aliases_)}; }

private:
    [[noreturn]] void incomplete() const {
        throw KyException("The filter is incomplete and cannot be used: %s",
                          filter_.asStringI18n());
    }

    using Type = KyDbFilterElementType;

    void typed(const KyDbFilterElement* e, Type type) {
        switch (type) {
            case Type::Unary:
                out_.put(static_cast<const KyDbFilterOperatorUnary*>(e)->opGet());
                out_.put(u' ');
                element(e->childGet(0));
                return;
            case Type::Binary:
                binary(static_cast<const KyDbFilterOperatorBinary*>(e));
                return;
            case Type::Scope:
                out_.put(u'(');
                element(e->childGet(0));
                out_.put(u')');
                return;
            case Type::Field:
                field(static_cast<const KyDbFilterField*>(e));
                return;
            case Type::Literal:
                value(static_cast<const KyDbFilterLiteral*>(e)->valueGet(), true);
                return;
            default:
                incomplete();
        }
    }

    // Mostly a field compared with a literal: those are written here at once.
    void binary(const KyDbFilterOperatorBinary* op) {
        const KyDbFilterElement* left = op->childGet(0);
        if (!left) incomplete();
        const Type leftType = left->typeGet();
        if (leftType == Type::Field)
            field(static_cast<const KyDbFilterField*>(left));
        else
            typed(left, leftType);
        const KyDbFilterElement* right = op->childGet(1);
        const bool list = op->isList();
        out_.spaced(op->opGet(), !list);
        if (!right) incomplete();
        const Type rightType = right->typeGet();
        if (list) out_.put(u'(');
        if (rightType == Type::Literal)
            value(static_cast<const KyDbFilterLiteral*>(right)->valueGet(), !list);
        else
            typed(right, rightType);
        if (list) out_.put(u')');
    }

    // A condition names few columns, often. The last field written in each of a few
    // slots (by the column's length and last letter) is kept with where its text
    // stands, and the same field again takes that text without a second check.
    void field(const KyDbFilterField* f) {
        const KyString& alias = f->tableAliasGet();
        const KyString& column = f->fieldNameGet();
        const View a = viewOf(alias), c = viewOf(column);
        Written& slot = written_[(c.size() * 7 + (c.empty() ? 0 : c.back())) % kWrittenSlots];
        if (slot.column.data() && sameText(slot.column, c) && sameText(slot.alias, a)) {
            out_.repeat(slot.at, slot.length);
            return;
        }
        if (!allowed_.isAllowed(alias, column))
            throw KyException("Field '%s' may not be used in this filter", f->nameGet());
        const size_t at = out_.sizeGet();
        if (!alias.isEmpty()) {
            if ((aliases_.empty() || !sameText(viewOf(aliases_.back()), a)) &&
                !aliases_.contains(alias))
                aliases_.push_back(alias);
            out_.identifier(alias);
            out_.put(u'.');
        }
        out_.identifier(column);
        slot = {a, c, at, out_.sizeGet() - at};
    }

    // A list is written as its items joined by ","; enclosed in parentheses unless the
    // list operator encloses it.
    void value(const KyVariant& v, bool enclose) {
        using K = KyVariant::Kind;
        switch (v.kind()) {
            case K::Empty:
            case K::Null:
                out_.put(u"NULL");
                return;
            case K::Collection:
            case K::StringArray:
                if (enclose) out_.put(u'(');
                listItems(v);
                if (enclose) out_.put(u')');
                return;
            case K::Object:
            case K::WeakObject:
                if (v.isEmpty()) {
                    out_.put(u"NULL");
                    return;
                }
                break;
            default:
                break;
        }
        bindValueAppend(values_, v);
        out_.param(values_.size());
    }

    void listItems(const KyVariant& list) {
        bool first = true;
        // Nested lists read as one list.
        auto item = [&](const KyVariant& v) {
            if (!first) out_.put(u',');
            first = false;
            value(v, false);
        };
        if (list.isCollection()) {
            for (const auto& v : list.items()) item(v);
        } else {
            // The values a string array's items become live as long as the render.
            for (const auto& s : list.asStringArray()) item(held_.emplace_front(s));
        }
    }

    struct Written {
        View alias;
        View column;
        size_t at;  // in the text
        size_t length;
    };
    static constexpr size_t kWrittenSlots = 16;

    const KyDbFilterBuilder& filter_;
    const KyDbFilterSqlNames& allowed_;
    Writer out_;
    KyVariantArray& values_;
    std::forward_list<KyVariant> held_;
    KyStringArray aliases_;
    Written written_[kWrittenSlots] = {};
};
}  // namespace

KyDbFilterSql::Condition KyDbFilterSql::conditionAdd(const KyDbFilterBuilder& filter,
                                                     const KyDbFilterSqlNames& allowed) {
    const size_t before = values_.size();
    // A statement binds a few dozen values at most; the list grows on from there.
    if (values_.capacity() == 0) values_.reserve(64);
    Render r(filter, allowed, values_);
    try {
        if (filter.rootGet()) r.element(filter.rootGet());
    } catch (...) {
        values_.resize(before);
        throw;
    }
    return r.conditionGet();
}

KyString KyDbFilterSql::paramNameGet(size_t i) {
    return QString::fromUtf16(kParamPrefix) + QString::number(i + 1);
}
