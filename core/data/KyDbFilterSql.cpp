#include "core/data/KyDbFilterSql.h"

#include <limits>
#include <string>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "kycore/KyException.h"

namespace {
KyVariant bindValueGet(const KyVariant& v) {
    using K = KyVariant::Kind;
    switch (v.kind()) {
        case K::Bool:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
            return KyVariant((long long)v.asInt64());
        case K::UInt64: {
            const uint64_t u = v.asUInt64();
            // Above the largest stored integer: a real compares the same way.
            if (u > uint64_t(std::numeric_limits<int64_t>::max())) return KyVariant(double(u));
            return KyVariant((long long)u);
        }
        case K::Double:
        case K::String:
        case K::BinBuffer:
            return v;
        case K::DateTime:
            return KyVariant(v.asDateTime().textGet());
        default:
            return KyVariant(v.asString());
    }
}

// What every value placeholder starts with; its number follows.
constexpr char16_t kParamPrefix[] = u":f";

// The SQL is built as plain UTF-16, which appends much faster than QString's checks allow.
using Text = std::u16string;

void textAppend(Text& out, const KyString& s) {
    out.append(reinterpret_cast<const char16_t*>(s.qt().utf16()), size_t(s.length()));
}

void numberAppend(Text& out, size_t n) {
    char16_t buf[24];
    char16_t* end = buf + 24;
    char16_t* p = end;
    do {
        *--p = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    out.append(p, end);
}

void identifierAppend(Text& out, const KyString& name) {
    out += u'[';
    for (QChar c : name.qt()) {
        if (c == u']') out += u']';
        out += c.unicode();
    }
    out += u']';
}
}  // namespace

struct KyDbFilterSql::Render {
    const KyDbFilterBuilder& filter;
    const KyDbFilterSqlNames& allowed;
    KyVariantArray& values;
    Text out;
    KyStringArray aliases;

    [[noreturn]] void incomplete() const {
        throw KyException("The filter is incomplete and cannot be used: %s", filter.asStringI18n());
    }

    void element(const KyDbFilterElement* e) {
        if (!e) incomplete();
        switch (e->typeGet()) {
            case KyDbFilterElementType::Unary:
                textAppend(out, static_cast<const KyDbFilterOperatorUnary*>(e)->opGet());
                out += u' ';
                element(e->childGet(0));
                return;
            case KyDbFilterElementType::Binary:
                binary(static_cast<const KyDbFilterOperatorBinary*>(e));
                return;
            case KyDbFilterElementType::Scope:
                out += '(';
                element(e->childGet(0));
                out += ')';
                return;
            case KyDbFilterElementType::Field:
                field(static_cast<const KyDbFilterField*>(e));
                return;
            case KyDbFilterElementType::Literal:
                value(static_cast<const KyDbFilterLiteral*>(e)->valueGet(), true);
                return;
            default:
                incomplete();
        }
    }

    void binary(const KyDbFilterOperatorBinary* op) {
        element(op->childGet(0));
        out += ' ';
        textAppend(out, op->opGet());
        const KyDbFilterElement* right = op->childGet(1);
        if (!op->isList()) {
            out += ' ';
            element(right);
            return;
        }
        if (!right) incomplete();
        out += '(';
        if (right->typeGet() == KyDbFilterElementType::Literal)
            value(static_cast<const KyDbFilterLiteral*>(right)->valueGet(), false);
        else
            element(right);
        out += ')';
    }

    void field(const KyDbFilterField* f) {
        const KyString& alias = f->tableAliasGet();
        if (!allowed.isAllowed(alias, f->fieldNameGet()))
            throw KyException("Field '%s' may not be used in this filter", f->nameGet());
        if (!alias.isEmpty()) {
            if ((aliases.empty() || aliases.back() != alias) && !aliases.contains(alias))
                aliases.push_back(alias);
            identifierAppend(out, alias);
            out += '.';
        }
        identifierAppend(out, f->fieldNameGet());
    }

    // A list is written as its items joined by ","; enclosed in parentheses unless the
    // list operator encloses it.
    void value(const KyVariant& v, bool enclose) {
        if (v.isEmpty()) {
            out += u"NULL";
            return;
        }
        if (!KyDbFilterLiteral::isList(v)) {
            values.push_back(bindValueGet(v));
            out += kParamPrefix;
            numberAppend(out, values.size());
            return;
        }
        if (enclose) out += '(';
        listItems(v);
        if (enclose) out += ')';
    }

    void listItems(const KyVariant& list) {
        bool first = true;
        auto item = [&](const KyVariant& v) {
            if (!first) out += ',';
            first = false;
            if (KyDbFilterLiteral::isList(v))
                listItems(v);  // nested lists read as one list
            else
                value(v, false);
        };
        if (list.isCollection()) {
            for (const auto& v : list.items()) item(v);
        } else {
            for (const auto& s : list.asStringArray()) item(KyVariant(s));
        }
    }
};

KyDbFilterSql::Condition KyDbFilterSql::conditionAdd(const KyDbFilterBuilder& filter,
                                                     const KyDbFilterSqlNames& allowed) {
    const size_t before = values_.size();
    Render r{filter, allowed, values_, {}, {}};
    r.out.reserve(1024);
    try {
        if (filter.rootGet()) r.element(filter.rootGet());
    } catch (...) {
        values_.resize(before);
        throw;
    }
    return {QString::fromUtf16(r.out.data(), qsizetype(r.out.size())), r.aliases};
}

KyString KyDbFilterSql::paramNameGet(size_t i) {
    return QString::fromUtf16(kParamPrefix) + QString::number(i + 1);
}
