/*
 * Owns a tree of filter elements through a single root pointer and creates every element, so each
 * element records this builder as its owner. elementCreate places a new element in a parent's
 * slot; without a parent it makes the element the new root, with the old root as its first child.
 * The typed create functions wrap elementCreate and then set the operator, name or value. Text
 * criteria are turned into the tree by the SQL filter parser, while copy and treeTake replace the
 * whole tree and reset frees it.
 */
#include "core/data/KyDbFilterBuilder.h"

#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "core/data/KyDbFilterScope.h"
#include "core/data/KySqlFilterParser.h"
#include "kycore/KyException.h"

KyDbFilterBuilder::KyDbFilterBuilder(const KyDbFilterBuilder& other) {
    copy(other);
}

// Self-assignment throws instead of doing nothing, because copy refuses to copy from itself.
KyDbFilterBuilder& KyDbFilterBuilder::operator=(const KyDbFilterBuilder& other) {
    copy(other);
    return *this;
}

KyDbFilterBuilder::~KyDbFilterBuilder() {
    reset();
}

KyString KyDbFilterBuilder::asString() const {
    return root_ ? root_->asString() : KyString();
}

KyString KyDbFilterBuilder::asStringI18n() const {
    return root_ ? root_->asStringI18n() : KyString();
}

KyDbFilterElement* KyDbFilterBuilder::elementCreate(KyDbFilterElementType type,
                                                    KyDbFilterElement* parent, bool insert,
                                                    unsigned slot) {
    // An element from another builder would be claimed by two trees, so it is refused.
    if (parent && &parent->ownerGet() != this)
        throw KyException("Parent element must belong to the same filter");
    // Without a parent, a non-empty tree accepts a new element only when insert is set, which
    // wraps the current root.
    if (!parent && root_ && !insert)
        throw KyException("Parent element must be specified for non-root child element");
    KyDbFilterElement* el = nullptr;
    switch (type) {
        case KyDbFilterElementType::Unary:
            // Operators start with the first known operator; the typed create functions then set
            // the requested one.
            el = new KyDbFilterOperatorUnary(*this, KyDbFilterOperatorUnary::knownOpListGet()[0]);
            break;
        case KyDbFilterElementType::Binary:
            el = new KyDbFilterOperatorBinary(*this, KyDbFilterOperatorBinary::knownOpListGet()[0]);
            break;
        case KyDbFilterElementType::Scope:
            el = new KyDbFilterScope(*this);
            break;
        case KyDbFilterElementType::Field:
            el = new KyDbFilterField(*this, KyString());
            break;
        case KyDbFilterElementType::Literal:
            el = new KyDbFilterLiteral(*this, KyVariant());
            break;
        default:
            throw KyException("Filter element of kind '%s' cannot be created",
                              KyDbFilterElement::typeNameGet(type));
    }
    // The first element of an empty tree becomes the root, whatever parent and slot were passed.
    if (!root_) {
        root_ = el;
        return el;
    }
    try {
        if (parent)
            parent->childSet(el, slot, insert);
        else
            el->childSet(root_, 0, false);
    } catch (...) {
        // If the placement fails, the new element is freed before the error goes on.
        delete el;
        throw;
    }
    // The root is replaced only after a successful placement.
    if (!parent) root_ = el;
    return el;
}

KyDbFilterOperatorUnary* KyDbFilterBuilder::opUnaryCreate(const KyString& op,
                                                          KyDbFilterElement* parent, bool insert,
                                                          unsigned slot) {
    auto* el = static_cast<KyDbFilterOperatorUnary*>(
        elementCreate(KyDbFilterElementType::Unary, parent, insert, slot));
    el->opSet(op);
    return el;
}

KyDbFilterOperatorBinary* KyDbFilterBuilder::opBinaryCreate(const KyString& op,
                                                            KyDbFilterElement* parent, bool insert,
                                                            unsigned slot) {
    auto* el = static_cast<KyDbFilterOperatorBinary*>(
        elementCreate(KyDbFilterElementType::Binary, parent, insert, slot));
    el->opSet(op);
    return el;
}

KyDbFilterScope* KyDbFilterBuilder::scopeCreate(KyDbFilterElement* parent, bool insert,
                                                unsigned slot) {
    return static_cast<KyDbFilterScope*>(
        elementCreate(KyDbFilterElementType::Scope, parent, insert, slot));
}

KyDbFilterField* KyDbFilterBuilder::fieldCreate(const KyString& ref, KyDbFilterElement* parent,
                                                unsigned slot) {
    auto* el = static_cast<KyDbFilterField*>(
        elementCreate(KyDbFilterElementType::Field, parent, false, slot));
    el->nameSet(ref);
    return el;
}

KyDbFilterLiteral* KyDbFilterBuilder::literalCreate(const KyVariant& value,
                                                    KyDbFilterElement* parent, unsigned slot) {
    // Checked before the placement, which would destroy the slot's former element.
    KyDbFilterLiteral::valueCheck(value, isEmpty() ? nullptr : parent, slot);
    auto* el = static_cast<KyDbFilterLiteral*>(
        elementCreate(KyDbFilterElementType::Literal, parent, false, slot));
    el->valueSet(value);
    return el;
}

void KyDbFilterBuilder::elementRemove(KyDbFilterElement* el, bool all) {
    if (!el) return;
    if (&el->ownerGet() != this)
        throw KyException("Element '%s' could no be removed, because it belongs to other filter",
                          el->nameI18nGet());
    KyDbFilterElement* parent = el->parentGet();
    const bool isRoot = el == root_;
    // Whole removal applies when it is asked for, when el is a leaf, or when el sits in no tree.
    // The root pointer is cleared first so it never dangles.
    if (all || !el->isCompound() || (!parent && !isRoot)) {
        if (isRoot) root_ = nullptr;
        delete el;
        return;
    }
    KyDbFilterElement* child = el->childGet(0);
    // Otherwise el is unwrapped. Only a compound first child can take its place; when there is
    // none, nothing happens.
    if (!child || !child->isCompound()) return;
    const unsigned slot = parent ? parent->childSlotGet(el) : 0;
    if (parent) parent->childCheck(child, slot, true);  // refused: nothing changes
    el->childDetach(child);
    delete el;
    // The child takes el's former slot, or becomes the root when el was the root.
    if (isRoot)
        root_ = child;
    else
        parent->childSet(child, slot, false);
}

void KyDbFilterBuilder::reset() {
    KyDbFilterElement* old = root_;
    root_ = nullptr;
    delete old;
}

void KyDbFilterBuilder::reset(const KyString& criteria) {
    reset();
    // Empty criteria leave the tree empty; any other text is parsed into this builder.
    if (!criteria.isEmpty()) KySqlFilterParser::parse(criteria, *this);
}

void KyDbFilterBuilder::criteriaParse(const KyString& criteria) {
    // Unlike reset(criteria), this does not clear the current tree; the parser receives it as it
    // is.
    KySqlFilterParser::parse(criteria, *this);
}

void KyDbFilterBuilder::copy(const KyDbFilterBuilder& other) {
    if (&other == this) throw KyException("Could not copy filter from itself");
    reset();
    if (!other.root_) return;
    // The new root is created with the source root's type, and its copy then fills it from the
    // source.
    KyDbFilterElement* root = elementCreate(other.root_->typeGet(), nullptr, false, 0);
    root->copy(*this, other.root_);
}

void KyDbFilterBuilder::treeTake(KyDbFilterBuilder& from) {
    reset();
    root_ = from.root_;
    from.root_ = nullptr;
    // The moved elements name the old builder as owner until ownerSet runs; the source builder is
    // left empty.
    if (root_) root_->ownerSet(*this);
}
