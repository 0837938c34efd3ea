#include "core/data/KyDbFilterLiteral.h"

#include <charconv>
#include <cmath>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "kycore/KyException.h"

namespace {
bool hasNan(const KyVariant& value) {
    if (value.kind() == KyVariant::Kind::Double) return std::isnan(value.asDouble());
    if (!value.isCollection()) return false;
    for (const auto& item : value.items())
        if (hasNan(item)) return true;
    return false;
}

// A list inside a list would be written flat and read back as one list.
bool hasNestedList(const KyVariant& value) {
    if (!value.isCollection()) return false;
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
    valueCheck(value, parent, parent ? parent->childSlotGet(this) : 0);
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
    return parent && parent->typeGet() == KyDbFilterElementType::Binary && slot == 1 &&
           static_cast<const KyDbFilterOperatorBinary*>(parent)->isList();
}

const char* KyDbFilterLiteral::listMisplacedMessage() {
    return "Value list may only be used as RHS for IN and NOT IN operators";
}

KyString KyDbFilterLiteral::valueTextGet(const KyVariant& value) {
    using K = KyVariant::Kind;
    if (value.isEmpty()) return "NULL";
    switch (value.kind()) {
        case K::String:
            return stringQuote(value.asString());
        case K::Collection: {
            QString out;
            for (const auto& item : value.items()) {
                const KyString t = valueTextGet(item);
                if (!out.isEmpty()) out += ',';
                out += t.qt();
            }
            return out;
        }
        case K::StringArray: {
            QString out;
            for (const auto& item : value.asStringArray()) {
                if (!out.isEmpty()) out += ',';
                out += stringQuote(item).qt();
            }
            return out;
        }
        case K::DateTime:
            return stringQuote(value.asDateTime().textGet());
        case K::Bool:
            return value.asBool() ? "TRUE" : "FALSE";
        case K::Double:
            return realTextGet(value.asDouble());
        default:
            // Numbers as they stand; anything else (buffers, objects) as a string, so
            // that the text stays one the grammar reads.
            return value.isNumeric() ? value.asString() : stringQuote(value.asString());
    }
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
        if (c == u'\'' || c == u'\\') out += c.unicode();
        out += c.unicode();
    }
    out += u'\'';
}

void KyDbFilterLiteral::textAppend(Text& out, bool) const {
    // Strings, the most common values, are quoted straight into the text.
    if (value_.kind() == KyVariant::Kind::String)
        quoteAppend(out, value_.asString());
    else
        stringAppend(out, valueTextGet(value_));
}

KyString KyDbFilterLiteral::realTextGet(double value) {
    // A value too large for a double reads back as infinity.
    if (std::isinf(value)) return value > 0 ? "1.0e999" : "-1.0e999";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string t(buf, r.ptr);
    if (t.find_first_of(".n") != std::string::npos) return QString::fromLatin1(t);  // n: nan
    const size_t e = t.find('e');
    if (e == std::string::npos)
        t += ".0";
    else
        t.insert(e, ".0");
    return QString::fromLatin1(t);
}
