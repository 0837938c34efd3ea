/*
 * Keeps the links of a filter tree consistent: each element has up to two child slots and a parent
 * pointer, and every placement, detachment and destruction updates both sides. childSet runs all
 * its checks before moving anything, so a refusal throws with the tree as it was. Criteria text is
 * written by one recursive textAppend pass into a shared buffer. copy rebuilds a subtree through
 * the target builder's elementCreate, one child at a time.
 */
#include "core/data/KyDbFilterElement.h"

#include "core/data/KyDbFilterBuilder.h"
#include "kycore/KyException.h"
#include "kycore/KyNumericCheck.h"
#include "kycore/KyStringI18n.h"

namespace {
// Written for an empty child slot, so an unfinished condition shows where an operand is missing,
// e.g. "_ AND _".
const KyString kEmptySlot("_");
}  // namespace

KyDbFilterElement::KyDbFilterElement(KyDbFilterBuilder& owner) : owner_(&owner) {}

KyDbFilterElement::~KyDbFilterElement() {
    // Each child's slot and back pointer are cleared before it is deleted, so the child's own
    // destructor finds no parent and does not reach back into the slots being walked.
    for (auto& c : children_) {
        KyDbFilterElement* child = c;
        if (!child) continue;
        c = nullptr;
        child->parent_ = nullptr;
        delete child;
    }
    // Runs after the children are gone, so the parent's slot is left empty rather than dangling.
    if (parent_) parent_->childDetach(this);
}

void KyDbFilterElement::slotsAppend(unsigned count) {
    // Example: an element with one slot may add one more; asking for two more (1 + 2 > 2) throws
    // with nothing added.
    if (children_.size() + count > Slots::kMax)
        throw KyException("Filter element may have at most %d child elements", int(Slots::kMax));
    children_.grow(count);
}

bool KyDbFilterElement::isOk() const {
    // An element without slots, a field or literal, has nothing to check here; kinds with their
    // own rules override this.
    if (children_.empty()) return true;
    const KyDbFilterElement* first = children_[0];
    return first && first->isOk() && childCheck(first, 0, false);
}

KyString KyDbFilterElement::nameI18nGet() const {
    return KyStringI18n::translate(nameGet());
}

void KyDbFilterElement::textAppend(Text& out, bool i18n) const {
    // The slot count picks the layout: none writes the name alone, one writes prefix form ("NOT
    // [a]"), two write infix form ("[a] AND [b]"); the default case writes nothing.
    switch (children_.size()) {
        case 0:
            stringAppend(out, i18n ? nameI18nGet() : nameGet());
            return;
        case 1:
            stringAppend(out, i18n ? nameI18nGet() : nameGet());
            out += u' ';
            childTextAppend(out, 0, i18n);
            return;
        case 2:
            childTextAppend(out, 0, i18n);
            out += u' ';
            stringAppend(out, i18n ? nameI18nGet() : nameGet());
            out += u' ';
            childTextAppend(out, 1, i18n);
            return;
        default:
            return;
    }
}

void KyDbFilterElement::childTextAppend(Text& out, unsigned slot, bool i18n) const {
    if (const KyDbFilterElement* c = children_[slot])
        c->textAppend(out, i18n);
    else
        stringAppend(out, kEmptySlot);
}

KyString KyDbFilterElement::asString() const {
    Text out;
    out.reserve(1024);
    textAppend(out, false);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

KyString KyDbFilterElement::asStringI18n() const {
    Text out;
    out.reserve(1024);
    textAppend(out, true);
    return QString::fromUtf16(out.data(), qsizetype(out.size()));
}

bool KyDbFilterElement::childCheck(const KyDbFilterElement* child, unsigned slot,
                                   bool doThrow) const {
    if (slot < children_.size()) return true;
    if (doThrow) throw KyException("Element '%s' may not have child elements", nameI18nGet());
    return false;
}

unsigned KyDbFilterElement::childSlotGet(const KyDbFilterElement* el) const {
    if (!el) return unsigned(-1);
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == el) return unsigned(i);
    return unsigned(-1);
}

void KyDbFilterElement::childSlotCheck(unsigned slot) const {
    if (children_.empty())
        throw KyException("'%s' filter element may not have child elements", nameI18nGet());
    // The in-range case returns before the translated label is built, since that label is only
    // needed for the range error.
    if (slot < children_.size()) return;  // the name below is costly to make
    KyNumericCheck::checkRangeUInteger(
        0, children_.size() - 1, slot,
        KyString::format(KyStringI18n::translate("'%s' child slot"), nameI18nGet()));
}

void KyDbFilterElement::childSet(KyDbFilterElement* child, unsigned slot, bool insert) {
    childSlotCheck(slot);
    KyDbFilterElement* old = children_[slot];
    // Placing the element already in the slot does nothing, which keeps it from being deleted as
    // the former occupant.
    if (old == child) return;
    // Every check runs before anything moves, so that a refusal loses no element.
    if (child) {
        childCheck(child, slot, true);
        if (insert && old) {
            // With insert the old occupant will move to slot 0 of child, so child must have a slot
            // 0 and, when that slot is empty, must accept old there.
            child->childSlotCheck(0);
            if (!child->children_[0]) child->childCheck(old, 0, true);
        }
    }
    // A child taken from elsewhere first leaves its former slot empty, so it is never held by two
    // slots.
    if (child && child->parent_) child->parent_->childDetach(child);
    if (old) {
        childDetach(old);
        if (!insert) {
            delete old;
            old = nullptr;
        }
    }
    if (!child) {
        delete old;  // an insertion of nothing keeps nothing
        return;
    }
    children_[slot] = child;
    child->parent_ = this;
    // Old is still set here only on insert, because the non-insert path deleted and nulled it;
    // child's slot 0 was checked above in that case.
    if (!old) return;
    if (child->children_[0]) {
        delete old;  // the new element already has a first operand: nobody could own old
        return;
    }
    child->children_[0] = old;
    old->parent_ = child;
}

void KyDbFilterElement::childDetach(KyDbFilterElement* el) {
    if (!el) return;
    for (auto& c : children_) {
        if (c != el) continue;
        c = nullptr;
        el->parent_ = nullptr;
        return;
    }
}

void KyDbFilterElement::childRemove(KyDbFilterElement* el) {
    if (!el) return;
    childDetach(el);
    delete el;
}

KyString KyDbFilterElement::childStrGet(unsigned slot) const {
    return children_[slot] ? children_[slot]->asString() : kEmptySlot;
}

KyString KyDbFilterElement::childStrI18nGet(unsigned slot) const {
    return children_[slot] ? children_[slot]->asStringI18n() : kEmptySlot;
}

void KyDbFilterElement::copy(KyDbFilterBuilder& target, const KyDbFilterElement* src) {
    // The kinds must match because doCopy casts src to this element's own class.
    if (src->typeGet() != typeGet())
        throw KyException("Filter element '%s' cannot be copied from a '%s' element", nameI18nGet(),
                          typeNameGet(src->typeGet()));
    doCopy(src);
    for (unsigned i = 0; i < src->children_.size(); ++i) {
        const KyDbFilterElement* c = src->children_[i];
        if (!c) continue;
        // Each child is made by target with its kind's defaults, placed without insert in the same
        // slot, then filled recursively; empty slots of src stay empty.
        KyDbFilterElement* made = target.elementCreate(c->typeGet(), this, false, i);
        made->copy(target, c);
    }
}

KyString KyDbFilterElement::typeNameGet(KyDbFilterElementType type) {
    switch (type) {
        case KyDbFilterElementType::Unary:
            return KyStringI18n::translate("Unary");
        case KyDbFilterElementType::Binary:
            return KyStringI18n::translate("Binary");
        case KyDbFilterElementType::Ternary:
            return KyStringI18n::translate("Ternary");
        case KyDbFilterElementType::Scope:
            return KyStringI18n::translate("Scope");
        case KyDbFilterElementType::Field:
            return KyStringI18n::translate("Field");
        case KyDbFilterElementType::Literal:
            return KyStringI18n::translate("Literal");
    }
    return KyStringI18n::translate("Unknown");
}

void KyDbFilterElement::ownerSet(KyDbFilterBuilder& owner) {
    owner_ = &owner;
    // Recursion reaches every element of the subtree, so none keeps the builder it came from.
    for (auto* c : children_)
        if (c) c->ownerSet(owner);
}
