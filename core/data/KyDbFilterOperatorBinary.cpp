/*
 * Classifies each binary operator by its index in a fixed list of known names, and from that class
 * decides which operands each slot takes and how list operators are written. The constructor and
 * opSet resolve the name to index_ once, and the member isX tests read only index_. The static
 * isXOp forms resolve a name on every call.
 */
#include "core/data/KyDbFilterOperatorBinary.h"

#include "core/data/KyDbFilterLiteral.h"
#include "kycore/KyException.h"

namespace {
// Index ranges of the operator classes in the known list.
enum : int {
    // Indices into knownOpListGet, so they depend on its order; the comparisons are the run from
    // kEq to kNe, that is =, <, <=, >, >= and <>.
    kAnd = 0,
    kOr = 1,
    kEq = 2,
    kNe = 7,
    kIn = 8,
    kNotIn = 9,
    kIs = 10,
    kIsNot = 11,
    kLike = 12,
    kNotLike = 13
};

// Returns a negative index for an unknown name, which every class test reads as false. The pointer
// loop matches a name that shares its characters with the list's own string without comparing any
// text; any other equal name is found by indexOf.
int opIndex(const KyString& op) {
    const KyStringArray& known = KyDbFilterOperatorBinary::knownOpListGet();
    // The names the builder and the parser pass are copies of the list's own strings.
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i].qt().constData() == op.qt().constData()) return int(i);
    return known.indexOf(op);
}

// Like opIndex, but an unknown name throws.
int opIndexChecked(const KyString& op) {
    const int i = opIndex(op);
    if (i < 0) throw KyException("Unknown binary operator '%s'", op);
    return i;
}

bool isCompIndex(int i) {
    return i >= kEq && i <= kNe;
}
bool isListIndex(int i) {
    return i == kIn || i == kNotIn;
}
bool isLogicalIndex(int i) {
    return i == kAnd || i == kOr;
}
bool isLikeIndex(int i) {
    return i == kLike || i == kNotLike;
}
bool isNullIndex(int i) {
    return i == kIs || i == kIsNot;
}

bool isValueKind(const KyDbFilterElement* e) {
    const auto t = e->typeGet();
    return t == KyDbFilterElementType::Field || t == KyDbFilterElementType::Literal;
}
}  // namespace

KyDbFilterOperatorBinary::KyDbFilterOperatorBinary(KyDbFilterBuilder& owner, const KyString& op)
    : KyDbFilterElement(owner), op_(op), index_(opIndexChecked(op)) {
    slotsAppend(2);
}

bool KyDbFilterOperatorBinary::isOk() const {
    // The left operand as the base checks slot 0; the right one only for its place.
    const KyDbFilterElement* right = childGet(1);
    // The right operand is checked without throwing, so a misplaced or missing one makes isOk
    // return false rather than raise.
    return KyDbFilterElement::isOk() && right && childCheck(right, 1, false);
}

void KyDbFilterOperatorBinary::textAppend(Text& out, bool i18n) const {
    if (!isList()) {
        KyDbFilterElement::textAppend(out, i18n);
        return;
    }
    // A list operator gives, for example, 'x IN(1,2)', with no space between the name and the
    // parenthesis.
    childTextAppend(out, 0, i18n);
    out += u' ';
    stringAppend(out, i18n ? nameI18nGet() : nameGet());
    out += u'(';
    childTextAppend(out, 1, i18n);
    out += u')';
}

bool KyDbFilterOperatorBinary::childCheck(const KyDbFilterElement* child, unsigned slot,
                                          bool doThrow) const {
    if (!child) return false;
    // The first refusal that applies wins. Logical operators take no field or literal. Slot 1 of a
    // list or like operator takes only a literal. Other operators take only fields or literals. IS
    // and IS NOT need an empty literal on the right. A literal holding a list must stand where
    // listAllowedIn allows it.
    const char* refusal = nullptr;
    if (isLogical()) {
        if (isValueKind(child)) refusal = "Only compound elements are allowed as operands for '%s'";
    } else if (slot == 1 && (isList() || isLike()) &&
               child->typeGet() != KyDbFilterElementType::Literal) {
        refusal = "Only field or literal elements are allowed as operands for '%s'";
    } else if (!isValueKind(child)) {
        refusal = "Only field or literal elements are allowed as operands for '%s'";
    } else if (slot == 1 && isNull() &&
               (child->typeGet() != KyDbFilterElementType::Literal ||
                !static_cast<const KyDbFilterLiteral*>(child)->valueGet().isEmpty())) {
        refusal = "Only NULL literal is expected as operands for '%s'";
    } else if (child->typeGet() == KyDbFilterElementType::Literal &&
               KyDbFilterLiteral::isList(
                   static_cast<const KyDbFilterLiteral*>(child)->valueGet()) &&
               !KyDbFilterLiteral::listAllowedIn(this, slot)) {
        if (doThrow) throw KyException(KyDbFilterLiteral::listMisplacedMessage());
        return false;
    }
    if (!refusal) return true;
    if (doThrow) throw KyException(refusal, nameI18nGet());
    return false;
}

void KyDbFilterOperatorBinary::doCopy(const KyDbFilterElement* src) {
    // Name and index are copied together, so index_ keeps matching op_.
    op_ = static_cast<const KyDbFilterOperatorBinary*>(src)->op_;
    index_ = static_cast<const KyDbFilterOperatorBinary*>(src)->index_;
}

const KyStringArray& KyDbFilterOperatorBinary::knownOpListGet() {
    static const KyStringArray s_ops{"AND", "OR", "=",      "<",  "<=",     ">",    ">=",
                                     "<>",  "IN", "NOT IN", "IS", "IS NOT", "LIKE", "NOT LIKE"};
    return s_ops;
}

unsigned KyDbFilterOperatorBinary::knownOpIndexGet(const KyString& op) {
    return unsigned(opIndexChecked(op));
}

void KyDbFilterOperatorBinary::opNameCheck(const KyString& op) {
    opIndexChecked(op);
}

void KyDbFilterOperatorBinary::opSet(const KyString& op) {
    // Resolving first means an unknown name throws before either field changes.
    index_ = opIndexChecked(op);
    op_ = op;
}

bool KyDbFilterOperatorBinary::isCompOp(const KyString& op) {
    // An unknown name is no error in the static tests: each of them just returns false.
    return isCompIndex(opIndex(op));
}

bool KyDbFilterOperatorBinary::isComp() const {
    return isCompIndex(index_);
}

bool KyDbFilterOperatorBinary::isListOp(const KyString& op) {
    return isListIndex(opIndex(op));
}

bool KyDbFilterOperatorBinary::isList() const {
    return isListIndex(index_);
}

bool KyDbFilterOperatorBinary::isLogicalOp(const KyString& op) {
    return isLogicalIndex(opIndex(op));
}

bool KyDbFilterOperatorBinary::isLogical() const {
    return isLogicalIndex(index_);
}

bool KyDbFilterOperatorBinary::isLikeOp(const KyString& op) {
    return isLikeIndex(opIndex(op));
}

bool KyDbFilterOperatorBinary::isLike() const {
    return isLikeIndex(index_);
}

bool KyDbFilterOperatorBinary::isNullOp(const KyString& op) {
    return isNullIndex(opIndex(op));
}

bool KyDbFilterOperatorBinary::isNull() const {
    return isNullIndex(index_);
}

const KyString& KyDbFilterOperatorBinary::defaultLogicalOpGet() {
    // Returns the list's own string, so opIndex later matches it by pointer.
    return knownOpListGet()[kAnd];
}

const KyString& KyDbFilterOperatorBinary::defaultCompOpGet() {
    return knownOpListGet()[kEq];
}
