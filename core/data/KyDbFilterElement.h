#pragma once
// One node of a filter tree: an operator, a scope, a field or a literal. A tree stands
// for one SQL condition; its elements are created, placed and removed through the
// KyDbFilterBuilder that owns them. A tree is used by one thread at a time.
#include <string>
#include <vector>

#include "kycore/KyString.h"

class KyDbFilterBuilder;

enum class KyDbFilterElementType : unsigned {
    Unary = 0,
    Binary = 1,
    Ternary = 2,  // no element class
    Scope = 3,
    Field = 4,
    Literal = 5
};

class KyDbFilterElement {
public:
    explicit KyDbFilterElement(KyDbFilterBuilder& owner);
    // Destroys the subtree and leaves the parent's slot empty.
    virtual ~KyDbFilterElement();
    KyDbFilterElement(const KyDbFilterElement&) = delete;
    KyDbFilterElement& operator=(const KyDbFilterElement&) = delete;

    virtual KyDbFilterElementType typeGet() const = 0;
    // Whether the element and the children it checks are complete and valid; by
    // default slot 0 must hold an element that is ok and may stand there.
    virtual bool isOk() const;
    // The element's own SQL text: operator name, "()", field reference or value text.
    virtual KyString nameGet() const = 0;
    virtual KyString nameI18nGet() const;
    // The criteria text of the element with its subtree ("_" for an empty slot).
    virtual KyString asString() const;
    virtual KyString asStringI18n() const;
    // Whether child may stand in slot; with doThrow a refusal raises the kind's message.
    virtual bool childCheck(const KyDbFilterElement* child, unsigned slot, bool doThrow) const;
    // Copies the kind's own data (not the children) from an element of the same kind.
    virtual void doCopy(const KyDbFilterElement* src) = 0;

    bool isCompound() const { return !children_.empty(); }
    unsigned childrenCountGet() const { return unsigned(children_.size()); }
    KyDbFilterElement* parentGet() const { return parent_; }
    KyDbFilterBuilder& ownerGet() const { return *owner_; }
    KyDbFilterElement* childGet(unsigned slot) const {
        if (slot < children_.size()) return children_[slot];
        childSlotCheck(slot);  // raises the error
        return nullptr;
    }
    // The slot holding el; all ones when el is null or no child of this element.
    unsigned childSlotGet(const KyDbFilterElement* el) const;
    void childSlotCheck(unsigned slot) const;
    // Places child (null empties the slot). Without insert the former occupant is
    // destroyed; with insert it moves into slot 0 of child. A refused placement
    // changes nothing.
    void childSet(KyDbFilterElement* child, unsigned slot, bool insert);
    // Empties the slot holding el; el lives on and belongs to the caller.
    void childDetach(KyDbFilterElement* el);
    void childRemove(KyDbFilterElement* el);
    KyString childStrGet(unsigned slot) const;
    KyString childStrI18nGet(unsigned slot) const;
    // Turns this element, just created by target with src's kind, into a deep copy of src.
    void copy(KyDbFilterBuilder& target, const KyDbFilterElement* src);

    static KyString typeNameGet(KyDbFilterElementType type);

protected:
    // Adds empty child slots; an element has at most two (a binary operator's).
    void slotsAppend(unsigned count);
    // The criteria text is written into one plain UTF-16 buffer for the whole tree, so a
    // deep tree is not copied again at every level (and appends skip QString's checks).
    using Text = std::u16string;
    // Appends the criteria text of the element with its subtree; by default the
    // two-slot and one-slot rules shared by the kinds.
    virtual void textAppend(Text& out, bool i18n) const;
    void childTextAppend(Text& out, unsigned slot, bool i18n) const;
    static void stringAppend(Text& out, const KyString& s) {
        out.append(reinterpret_cast<const char16_t*>(s.qt().constData()), size_t(s.length()));
    }

private:
    friend class KyDbFilterBuilder;
    // Moves the subtree to another builder (used when a parsed tree is adopted).
    void ownerSet(KyDbFilterBuilder& owner);

    // The child slots, kept in the element: a parse creates and a reset destroys dozens
    // of elements, and a heap block for each one's slots cost several percent of a parse.
    class Slots {
    public:
        static constexpr unsigned kMax = 2;
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        KyDbFilterElement*& operator[](size_t i) { return items_[i]; }
        KyDbFilterElement* operator[](size_t i) const { return items_[i]; }
        KyDbFilterElement** begin() { return items_; }
        KyDbFilterElement** end() { return items_ + count_; }
        KyDbFilterElement* const* begin() const { return items_; }
        KyDbFilterElement* const* end() const { return items_ + count_; }
        void grow(unsigned count) { count_ += count; }

    private:
        KyDbFilterElement* items_[kMax] = {};
        unsigned count_ = 0;
    };

    KyDbFilterBuilder* owner_;
    KyDbFilterElement* parent_ = nullptr;
    Slots children_;
};
