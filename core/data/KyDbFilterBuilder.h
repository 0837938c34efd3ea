#pragma once
// One filter of the stored data: the tree of filter elements that stands for an SQL
// condition. The builder is the only maker of elements; they refer back to it by
// address, so a builder is copied (the copy gets a tree of its own) but never moved.
// Used by one thread at a time.
#include "core/data/KyDbFilterElement.h"
#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

class KyDbFilterOperatorUnary;
class KyDbFilterOperatorBinary;
class KyDbFilterScope;
class KyDbFilterField;
class KyDbFilterLiteral;

class KyDbFilterBuilder {
public:
    KyDbFilterBuilder() = default;
    KyDbFilterBuilder(const KyDbFilterBuilder& other);
    KyDbFilterBuilder& operator=(const KyDbFilterBuilder& other);
    KyDbFilterBuilder(KyDbFilterBuilder&&) = delete;
    KyDbFilterBuilder& operator=(KyDbFilterBuilder&&) = delete;
    ~KyDbFilterBuilder();

    KyDbFilterElement* rootGet() { return root_; }
    const KyDbFilterElement* rootGet() const { return root_; }
    bool isEmpty() const { return !root_; }
    bool isOk() const { return root_ && root_->isOk(); }
    // The criteria text (stored and shown); the display text for the filter panes.
    KyString asString() const;
    KyString asStringI18n() const;

    // Creates an element of the kind with its defaults ("NOT", "AND", empty field, NULL
    // literal) and places it: as the root of an empty filter; above the root with insert
    // and no parent; else in the parent's slot (insert moves the former occupant into
    // the new element's slot 0, otherwise it is destroyed). A refused placement leaves
    // the filter as it was.
    KyDbFilterElement* elementCreate(KyDbFilterElementType type, KyDbFilterElement* parent,
                                     bool insert, unsigned slot);
    KyDbFilterOperatorUnary* opUnaryCreate(const KyString& op, KyDbFilterElement* parent,
                                           bool insert, unsigned slot);
    KyDbFilterOperatorBinary* opBinaryCreate(const KyString& op, KyDbFilterElement* parent,
                                             bool insert, unsigned slot);
    KyDbFilterScope* scopeCreate(KyDbFilterElement* parent, bool insert, unsigned slot);
    KyDbFilterField* fieldCreate(const KyString& ref, KyDbFilterElement* parent, unsigned slot);
    // A value the literal may not hold in that place (KyDbFilterLiteral::valueCheck) is
    // refused before anything changes.
    KyDbFilterLiteral* literalCreate(const KyVariant& value, KyDbFilterElement* parent,
                                     unsigned slot);

    // With all, or for a field or literal, destroys the element with its subtree.
    // Otherwise unwraps it: an element whose slot 0 holds a compound element gives way
    // to that element (a scope to its content, NOT to its operand, AND to its left side);
    // any other element stays.
    void elementRemove(KyDbFilterElement* el, bool all);
    void reset();
    // Empties the filter, then parses the criteria text into it when the text is not
    // empty. A text that does not parse leaves the filter empty.
    void reset(const KyString& criteria);
    // Parses the criteria text into the filter; a text that does not parse, or a
    // filter that is not empty, leaves the filter unchanged.
    void criteriaParse(const KyString& criteria);
    // Replaces this filter's tree with a deep copy of other's.
    void copy(const KyDbFilterBuilder& other);

private:
    friend class KySqlFilterParser;
    // Takes over the tree of from, which becomes empty.
    void treeTake(KyDbFilterBuilder& from);

    KyDbFilterElement* root_ = nullptr;
};
