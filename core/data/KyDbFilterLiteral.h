#pragma once
// A constant: its value (empty stands for NULL) and the value's criteria text.
//
// A string value holds the content only, never its delimiters. The criteria text
// writes every value in a form the filter grammar reads back the same in any locale:
// 'text' with ' and \ doubled, integers in full, reals in the C locale always with a
// point (5.0, 1.0e-05), TRUE and FALSE, date-times as their quoted stored text.
#include <string_view>

#include "core/data/KyDbFilterElement.h"
#include "kycore/KyVariant.h"

class KyDbFilterLiteral : public KyDbFilterElement {
public:
    KyDbFilterLiteral(KyDbFilterBuilder& owner, const KyVariant& value);

    KyDbFilterElementType typeGet() const override { return KyDbFilterElementType::Literal; }
    bool isOk() const override { return true; }
    KyString nameGet() const override;
    KyString nameI18nGet() const override { return nameGet(); }
    void doCopy(const KyDbFilterElement* src) override;

    const KyVariant& valueGet() const { return value_; }
    // Stores the value as given: strings are never decoded or unquoted here. A value that
    // valueCheck refuses where the literal stands leaves the literal as it was.
    void valueSet(const KyVariant& value);
    // Raises unless a literal in that slot of parent (null: the root) may hold the value:
    // a NaN never (no criteria text reads back as one), a value list only on the right of
    // IN or NOT IN and never inside a list (elsewhere its text reads back as no list).
    static void valueCheck(const KyVariant& value, const KyDbFilterElement* parent, unsigned slot);

    // The criteria text of a value; a collection gives its items joined by ",".
    static KyString valueTextGet(const KyVariant& value);
    // 'text' with every ' and \ doubled.
    static KyString stringQuote(const KyString& text);
    // A real in the C locale in the grammar's form: shortest round-trip digits with a point.
    static KyString realTextGet(double value);
    // Whether the value is a list of values (a collection or a string collection).
    static bool isList(const KyVariant& value);
    // Whether a literal holding a list may stand in that slot of parent (null: the root).
    static bool listAllowedIn(const KyDbFilterElement* parent, unsigned slot);
    // The refusal of a value list out of place.
    static const char* listMisplacedMessage();

protected:
    void textAppend(Text& out, bool i18n) const override;

private:
    static void valueAppend(Text& out, const KyVariant& value);
    static void quoteAppend(Text& out, const KyString& text);
    static void realAppend(Text& out, double value);
    static void asciiAppend(Text& out, std::string_view text);
    KyVariant value_;
};
