/*
 * Checks and writes the value of a filter literal. valueCheck refuses NaN anywhere in the value,
 * and lists outside the right side of a list operator or nested in another list; valueSet applies
 * that check for the literal's current place. valueAppend writes the criteria text into one UTF-16
 * buffer: NULL, quoted strings, TRUE or FALSE, integers, reals that always hold a point, and
 * comma-joined lists.
 */
#include "core/data/KyDbFilterLiteral.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "kycore/KyException.h"

namespace {
bool hasNan(const KyVariant& value) {
    if (value.kind() == KyVariant::Kind::Double) return std::isnan(value.asDouble());
    if (!value.isCollection()) return false;
    // Collections are searched item by item at any depth; a string array holds no doubles and is
    // not searched.
    for (const auto& item : value.items())
        if (hasNan(item)) return true;
    return false;
}

// A list inside a list would be written flat and read back as one list.
bool hasNestedList(const KyVariant& value) {
    if (!value.isCollection()) return false;
    // Only the outer list's direct items are checked, and a string array item counts as a list.
    for (const auto& item : value.items())
        if (KyDbFilterLiteral::isList(item)) return true;
    return false;
}
}  // namespace

KyDbFilterLiteral::KyDbFilterLiteral(KyDbFilterBuilder& owner, const KyVariant& value)
    : KyDbFilterElement(owner), value_(value) {}

KyString KyDbFilterLiteral::nameGet() const {
    return valueTextGet(value_);
}

void KyDbFilterLiteral::doCopy(const KyDbFilterElement* src) {
    value_ = static_cast<const KyDbFilterLiteral*>(src)->value_;
}

void KyDbFilterLiteral::valueSet(const KyVariant& value) {
    const KyDbFilterElement* parent = parentGet();
    // A literal with no parent is checked with no parent, so a list is refused there.
    valueCheck(value, parent, parent ? parent->childSlotGet(this) : 0);
    // The value is stored only after the check passes, so a refused value leaves the old one in
    // place.
    value_ = value;
}

void KyDbFilterLiteral::valueCheck(const KyVariant& value, const KyDbFilterElement* parent,
                                   unsigned slot) {
    if (hasNan(value)) throw KyException("A filter value may not be NaN (not a number)");
    if (isList(value) && (!listAllowedIn(parent, slot) || hasNestedList(value)))
        throw KyException(listMisplacedMessage());
}

bool KyDbFilterLiteral::isList(const KyVariant& value) {
    return value.isCollection() || value.kind() == KyVariant::Kind::StringArray;
}

bool KyDbFilterLiteral::listAllowedIn(const KyDbFilterElement* parent, unsigned slot) {
    // Example: an IN operator with the list in slot 1 allows it; the same list in slot 0, or under
    // AND, is refused.
    return parent && parent->typeGet() == KyDbFilterElementType::Binary && slot == 1 &&
           static_cast<const KyDbFilterOperatorBinary*>(parent)->isList();
}

const char* KyDbFilterLiteral::listMisplacedMessage() {
    return "Value list may only be used as RHS for IN and NOT IN operators";
}

KyString KyDbFilterLiteral::valueTextGet(const KyVariant& value) {
    Text out;
    valueAppend(out, value);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

void KyDbFilterLiteral::valueAppend(Text& out, const KyVariant& value) {
    using K = KyVariant::Kind;
    if (value.isEmpty()) {
        // The empty value writes NULL unquoted, also when it is a list item.
        out += u"NULL";
        return;
    }
    // Items are joined by "," once the list's text has begun (an item may write nothing).
    const size_t listStart = out.size();
    switch (value.kind()) {
        case K::String:
            quoteAppend(out, value.asString());
            return;
        case K::Collection:
            for (const auto& item : value.items()) {
                // Example: a collection of 1, "a" and the empty value writes 1,'a',NULL.
                if (out.size() != listStart) out += u',';
                valueAppend(out, item);
            }
            return;
        case K::StringArray:
            for (const auto& item : value.asStringArray()) {
                if (out.size() != listStart) out += u',';
                quoteAppend(out, item);
            }
            return;
        case K::DateTime:
            quoteAppend(out, value.asDateTime().textGet());
            return;
        case K::Bool:
            out += value.asBool() ? u"TRUE" : u"FALSE";
            return;
        case K::Double:
            realAppend(out, value.asDouble());
            return;
        case K::Int32:
        case K::Int64:
            asciiAppend(out, std::to_string(value.asInt64()));
            return;
        case K::UInt32:
        case K::UInt64:
            asciiAppend(out, std::to_string(value.asUInt64()));
            return;
        default:
            // Anything else (buffers, objects) as a string, so that the text stays one the
            // grammar reads.
            quoteAppend(out, value.asString());
            return;
    }
}

void KyDbFilterLiteral::asciiAppend(Text& out, std::string_view text) {
    out.append(text.begin(), text.end());
}

KyString KyDbFilterLiteral::stringQuote(const KyString& text) {
    Text out;
    quoteAppend(out, text);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

void KyDbFilterLiteral::quoteAppend(Text& out, const KyString& text) {
    out.reserve(out.size() + size_t(text.length()) + 2);
    out += u'\'';
    for (QChar c : text.qt()) {
        // Quotes and backslashes are doubled: O'Brien becomes 'O''Brien' and a\b becomes 'a\\b'.
        if (c == u'\'' || c == u'\\') out += c.unicode();
        out += c.unicode();
    }
    out += u'\'';
}

// The i18n flag is ignored, so a value reads the same in stored and shown text.
void KyDbFilterLiteral::textAppend(Text& out, bool) const {
    valueAppend(out, value_);
}

KyString KyDbFilterLiteral::realTextGet(double value) {
    Text out;
    realAppend(out, value);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

void KyDbFilterLiteral::realAppend(Text& out, double value) {
    // A value too large for a double reads back as infinity.
    if (std::isinf(value)) {
        out += value > 0 ? u"1.0e999" : u"-1.0e999";
        return;
    }
    char buf[64];
    // std::to_chars gives the shortest text that reads back to the same double, with a point
    // whatever the locale.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view t(buf, size_t(r.ptr - buf));
    if (t.find_first_of(".n") != std::string_view::npos) {  // n: nan
        asciiAppend(out, t);
        return;
    }
    // A number without a point gets ".0" before any exponent so it reads back as a real: 3 writes
    // 3.0 and 1e+20 writes 1.0e+20.
    const size_t e = std::min(t.find('e'), t.size());
    asciiAppend(out, t.substr(0, e));
    out += u".0";
    asciiAppend(out, t.substr(e));
}
