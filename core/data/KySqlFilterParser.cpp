#include "core/data/KySqlFilterParser.h"

#include <cstdlib>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "core/data/KyDbFilterScope.h"
#include "core/data/KySqlFilterParserGrammar.h"
#include "kycore/KyCLocale.h"
#include "kycore/KyDateTime.h"
#include "kycore/KyException.h"

namespace {

using G = KySqlFilterParserGrammar;
using Node = G::Node;

// The conversion's messages are raised as they stand, untranslated.
[[noreturn]] void fail(const char* message) {
    throw KyException::plain(message);
}
[[noreturn]] void fail(const char* format, const KyString& op) {
    throw KyException::plain(KyString::format(format, op));
}

bool isValueKind(int kind) {
    return kind >= G::kValue && kind <= G::kValueList;
}
bool isNameKind(int kind) {
    return kind >= G::kPlainName && kind <= G::kField;
}

// Reads a number token in the C locale, whatever the program's locale is.
double realRead(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, KyCLocale::get());  // overflow gives +-infinity
}

KyVariant integerVariant(long long v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return KyVariant(int32_t(v));
    return KyVariant(v);
}

bool isHexDigit(wchar_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The content of a string token: without its apostrophes, '' as one apostrophe and the
// escape sequences decoded (the grammar has already accepted every one of them).
KyVariant stringRead(const Node& n) {
    const wchar_t* p = n.value.begin() + 1;
    const wchar_t* const end = n.value.end() - 1;
    std::wstring out;
    out.reserve(size_t(end - p));
    while (p < end) {
        wchar_t c = *p++;
        if (c == '\'') {
            ++p;  // the second of a pair
        } else if (c == '\\') {
            c = *p++;
            if (c >= '0' && c <= '7') {
                // Up to three octal digits worth at most 127; when they overflow, the
                // first digit stands for itself.
                int v = c - '0';
                const wchar_t* q = p;
                bool overflow = false;
                for (int i = 1; i < 3 && q < end && *q >= '0' && *q <= '7'; ++i, ++q) {
                    v = v * 8 + (*q - '0');
                    if (v > 127) overflow = true;
                }
                if (!overflow) {
                    c = wchar_t(v);
                    p = q;
                }
            } else if (c == 'x' || c == 'X') {
                int v = 0;
                for (int i = 0; i < 2 && p < end && isHexDigit(*p); ++i, ++p)
                    v = v * 16 + (*p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10);
                c = wchar_t(v);
            } else {
                switch (c) {
                    case 'b':
                        c = '\b';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case 'n':
                        c = '\n';
                        break;
                    case 'f':
                        c = '\f';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    default:
                        break;  // any other character stands for itself
                }
            }
        }
        out += c;
    }
    const KyString text = QString::fromStdWString(out);
    // A date-time is written as its stored text; read it back as one.
    if (text.length() == 23) {
        const KyDateTime dt = KyDateTime::fromText(text);
        if (dt.isValid() && dt.textGet() == text) return KyVariant(dt);
    }
    return KyVariant(text);
}

// Whether the node's text is the word in any letter case (word given in upper case).
bool textIs(const Node& n, const char* word) {
    const wchar_t* p = n.value.begin();
    const wchar_t* const end = n.value.end();
    for (; *word; ++word, ++p) {
        if (p == end) return false;
        const wchar_t c = *p >= 'a' && *p <= 'z' ? wchar_t(*p - ('a' - 'A')) : *p;
        if (c != wchar_t(*word)) return false;
    }
    return p == end;
}

std::string narrow(const Node& n) {
    return std::string(n.value.begin(), n.value.end());
}

KyVariant literalValueGet(const Node& n) {
    switch (G::kindGet(n)) {
        case G::kValueList: {
            KyVariantArray items;
            items.reserve(n.children.size());
            for (const auto& c : n.children) items.push_back(literalValueGet(c));
            return KyVariant(std::move(items));
        }
        case G::kString:
            return stringRead(n);
        case G::kNull:
            return KyVariant::null;
        case G::kBool:
            return KyVariant(textIs(n, "TRUE"));
        case G::kHex:
            return integerVariant((long long)std::strtoull(narrow(n).c_str(), nullptr, 16));
        case G::kInteger: {
            std::string t = narrow(n);
            return integerVariant(std::strtoll(t.c_str(), nullptr, 10));
        }
        case G::kReal:
            return KyVariant(realRead(narrow(n)));
        default:
            fail("Filter expression is invalid");
    }
}

// The name as written, without brackets or backquotes.
KyString namePartGet(const Node& n) {
    // Written in place: room for two UTF-16 units a code point, cut to what was written.
    QString out(2 * (n.value.end() - n.value.begin()), Qt::Uninitialized);
    QChar* d = out.data();
    for (const wchar_t* p = n.value.begin(); p != n.value.end(); ++p) {
        const char32_t c = char32_t(*p);
        if (QChar::requiresSurrogates(c)) {
            *d++ = QChar(QChar::highSurrogate(c));
            *d++ = QChar(QChar::lowSurrogate(c));
        } else {
            *d++ = QChar(char16_t(c));
        }
    }
    out.truncate(d - out.constData());
    return out;
}

// The builder's name of a comparison written as a symbol or a word.
// The builder's own string of a binary operator, which it recognises without comparing.
KyString binaryOpGet(const char* name) {
    const KyStringArray& known = KyDbFilterOperatorBinary::knownOpListGet();
    return known[KyDbFilterOperatorBinary::knownOpIndexGet(name)];
}

const KyString& compareOpNameGet(const Node& n) {
    static const std::pair<const char*, KyString> names[] = {
        {"=", binaryOpGet("=")},   {"<>", binaryOpGet("<>")}, {"<", binaryOpGet("<")},
        {">", binaryOpGet(">")},   {"<=", binaryOpGet("<=")}, {">=", binaryOpGet(">=")},
        {"EQ", binaryOpGet("=")},  {"!=", binaryOpGet("<>")}, {"NE", binaryOpGet("<>")},
        {"LE", binaryOpGet("<=")}, {"GE", binaryOpGet(">=")}, {"LT", binaryOpGet("<")},
        {"GT", binaryOpGet(">")}};
    for (const auto& [text, name] : names)
        if (textIs(n, text)) return name;
    fail("Filter expression is invalid");  // the grammar reads no other comparison
}

}  // namespace

struct KySqlFilterParser::Conversion {
    static void nodeConvert(const Node& n, KyDbFilterBuilder& b, KyDbFilterElement* parent,
                            unsigned slot);
    // Creates the two operands of the operator element e.
    static void operandsConvert(const Node& n, KyDbFilterBuilder& b, KyDbFilterElement* e);
    // The field of a name node: alias and name as written, without brackets or backquotes.
    static void fieldCreate(const Node& n, KyDbFilterBuilder& b, KyDbFilterElement* parent,
                            unsigned slot) {
        KyDbFilterField* f = b.fieldCreate(KyString(), parent, slot);
        if (G::kindGet(n) == G::kQualifiedName)
            f->partsSet(namePartGet(n.children.at(0)), namePartGet(n.children.at(1)));
        else
            f->partsSet(KyString(), namePartGet(n));
    }
};

void KySqlFilterParser::Conversion::operandsConvert(const Node& n, KyDbFilterBuilder& b,
                                                    KyDbFilterElement* e) {
    const Node& left = n.children.at(0);
    const Node& right = n.children.at(1);
    const int lk = G::kindGet(left);
    if (isValueKind(lk)) fail("Constant expression may not be used as LHS");
    // NOT binds tighter than a comparison: NOT a = 1 negates the field, not the condition.
    if (lk == G::kNotOp && G::kindGet(n) != G::kLogicalOp) fail("Filter expression is invalid");
    if (isNameKind(lk))
        fieldCreate(left, b, e, 0);
    else
        nodeConvert(left, b, e, 0);

    const int rk = G::kindGet(right);
    if (isValueKind(rk)) {
        b.literalCreate(literalValueGet(right), e, 1);
    } else if (isNameKind(rk)) {
        fieldCreate(right, b, e, 1);
    } else {
        nodeConvert(right, b, e, 1);
    }
}

void KySqlFilterParser::Conversion::nodeConvert(const Node& n, KyDbFilterBuilder& b,
                                                KyDbFilterElement* parent, unsigned slot) {
    const int kind = G::kindGet(n);
    // NOT over a condition, wherever a condition may stand.
    if (kind == G::kNotOp) {
        static const KyString kNot("NOT");  // the only word the rule reads
        auto* u = b.opUnaryCreate(kNot, parent, false, slot);
        nodeConvert(n.children.at(0), b, u, 0);
        return;
    }
    if (kind == G::kScope) {
        auto* s = b.scopeCreate(parent, false, slot);
        nodeConvert(n.children.at(0), b, s, 0);
        return;
    }
    if (kind < G::kLogicalOp || kind > G::kCompareOp || n.children.size() != 2)
        fail("Filter expression is invalid");
    // The words "not" (of IS, IN, LIKE), "and" and "or" as written, or nothing.
    const bool negated = n.value.begin() != n.value.end();
    const int rk = G::kindGet(n.children[1]);
    static const KyString kAnd = binaryOpGet("AND"), kOr = binaryOpGet("OR"),
                          kIs = binaryOpGet("IS"), kIsNot = binaryOpGet("IS NOT"),
                          kIn = binaryOpGet("IN"), kNotIn = binaryOpGet("NOT IN"),
                          kLike = binaryOpGet("LIKE"), kNotLike = binaryOpGet("NOT LIKE");
    const KyString* op = nullptr;
    switch (kind) {
        case G::kLogicalOp:
            op = textIs(n, "AND") ? &kAnd : &kOr;
            break;
        case G::kIsOp:
            op = negated ? &kIsNot : &kIs;
            if (rk != G::kNull) fail("NULL expected as RHS for %s operator", *op);
            break;
        case G::kInOp:
            op = negated ? &kNotIn : &kIn;
            if (rk != G::kValueList) fail("Value list expected as RHS for %s operator", *op);
            break;
        case G::kLikeOp:
            // A pattern may be any single value the builder writes (a number included).
            op = negated ? &kNotLike : &kLike;
            if (!isValueKind(rk) || rk == G::kValueList)
                fail("String value expected as RHS for %s operator", *op);
            break;
        default:
            op = &compareOpNameGet(n);
            break;
    }
    auto* e = b.opBinaryCreate(*op, parent, false, slot);
    operandsConvert(n, b, e);
}

bool KySqlFilterParser::parse(const KyString& criteria, KyDbFilterBuilder& builder) {
    const std::wstring text = criteria.toStdWString();
    const G::Trees trees = G::parse(text);
    // The tree is built aside and taken over only when complete, so a failure never
    // leaves part of a tree. A builder that already holds a tree refuses a new root
    // exactly as the builder itself would.
    KyDbFilterBuilder made;
    if (!builder.isEmpty()) made.literalCreate(KyVariant(), nullptr, 0);
    for (const auto& t : trees) Conversion::nodeConvert(t, made, nullptr, 0);
    builder.treeTake(made);
    return true;
}
