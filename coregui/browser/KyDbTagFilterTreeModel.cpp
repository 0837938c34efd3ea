/*
 * Implements the tag filter pane's rows: every node is a TagNode, and the pane's commands insert
 * an operand and an AND together so each level keeps alternating operands and logical operators.
 * rowsBuild walks a filter element tree recursively, using the inTagScope_, tagIdSeen_,
 * inValuesScope_ and valuesShowing_ flags to recognise the (tag id AND (values)) shape that
 * operandBuild writes and to put each values scope under its tag node. filterBuild resets
 * aliasCounter_ and lets the base class's levelBuild call operandBuild for each operand.
 * operandBuild takes a new alias for each tag lookup and reuses the current alias for the value
 * lookups that follow it.
 */
#include "coregui/browser/KyDbTagFilterTreeModel.h"

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterScope.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyVariant.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using Bin = KyDbFilterOperatorBinary;

// Tag nodes use tagId and text, value nodes use only text, and logical nodes use the operator
// index held by Node.
struct KyDbTagFilterTreeModel::TagNode : Node {
    explicit TagNode(int kind = kindTag) : Node(kind) {}

    uint64_t tagId = 0;  // tag
    KyString text;       // tag: its full name, untranslated; value: the pattern
};

KyDbTagFilterTreeModel::KyDbTagFilterTreeModel(const KyString& valueFieldName,
                                               const KyString& tagIdFieldName,
                                               const KyString& aliasPrefix, QObject* parent)
    : KyDbFilterRowsModel(parent),
      valueFieldName_(valueFieldName),
      tagIdFieldName_(tagIdFieldName),
      aliasPrefix_(aliasPrefix) {
    // The root comes from nodeMake like every other node, so the static_cast in of holds for the
    // root as well as for each row.
    root_ = nodeMake(kindTag);
}

KyDbTagFilterTreeModel::~KyDbTagFilterTreeModel() = default;

// ---- model access ----

std::unique_ptr<KyDbFilterRowsModel::Node> KyDbTagFilterTreeModel::nodeMake(int kind) const {
    // Every kind, logical nodes included, is made as a TagNode; of and nodeGet depend on this.
    return std::make_unique<TagNode>(kind);
}

KyDbTagFilterTreeModel::TagNode* KyDbTagFilterTreeModel::of(Node* node) {
    return static_cast<TagNode*>(node);
}

KyDbTagFilterTreeModel::TagNode* KyDbTagFilterTreeModel::nodeGet(const QModelIndex& index) const {
    return of(KyDbFilterRowsModel::nodeGet(index));
}

int KyDbTagFilterTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant KyDbTagFilterTreeModel::data(const QModelIndex& index, int role) const {
    const TagNode* n = nodeGet(index);
    if (!n) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Tag names are stored untranslated and translated here on each read, so
            // languageChanged only has to ask the views to redraw.
            if (n->kind == kindTag) return KyStringI18n::translate(n->text).qt();
            return n->kind == kindValue ? n->text.qt() : KyStringI18n::translate(n->opName()).qt();
        case KindRole:
            return int(n->kind);
        case TagIdRole:
            return n->kind == kindTag ? QString::number(n->tagId) : QVariant();
        case KyTreeView::ExtendedRole:
            return n->kind == kindLogical;
        case Qt::DecorationRole: {
            if (!images_) return {};
            const char* name = n->kind == kindTag     ? "filterTagNode"
                               : n->kind == kindValue ? "filterTagValue"
                                                      : "filterRelation";
            const int i = KyUtilities::imageIndexFindByName(images_, name);
            // A missing image list or an unknown icon name gives no icon instead of an error.
            return i < 0 ? QVariant() : QVariant(images_->iconGet(i));
        }
        default:
            return {};
    }
}

QVariant KyDbTagFilterTreeModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Only the one horizontal section has a caption.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != 0) return {};
    return KyStringI18n::translate("Tag").qt();
}

Qt::ItemFlags KyDbTagFilterTreeModel::flags(const QModelIndex& index) const {
    if (!nodeGet(index)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void KyDbTagFilterTreeModel::languageChanged() {
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    // The lambda recurses depth-first and sends one dataChanged per non-empty level, covering rows
    // 0 to rows-1 of column 0. It is held in a std::function because a lambda cannot call itself
    // otherwise.
    std::function<void(const QModelIndex&)> level = [&](const QModelIndex& parent) {
        const int rows = rowCount(parent);
        if (rows == 0) return;
        emit dataChanged(index(0, 0, parent), index(rows - 1, 0, parent), {Qt::DisplayRole});
        for (int r = 0; r < rows; ++r) level(index(r, 0, parent));
    };
    level({});
}

KyDbTagFilterTreeModel::NodeKind KyDbTagFilterTreeModel::kindGet(const QModelIndex& node) const {
    const TagNode* n = nodeGet(node);
    // An index with no node also reads as kindTag.
    return n ? NodeKind(n->kind) : kindTag;
}

int KyDbTagFilterTreeModel::opIdxGet(const QModelIndex& node) const {
    const TagNode* n = nodeGet(node);
    return n ? n->opIdx : -1;
}

uint64_t KyDbTagFilterTreeModel::tagIdGet(const QModelIndex& node) const {
    const TagNode* n = nodeGet(node);
    return n ? n->tagId : 0;
}

KyString KyDbTagFilterTreeModel::patternGet(const QModelIndex& node) const {
    const TagNode* n = nodeGet(node);
    return n && n->kind == kindValue ? n->text : KyString();
}

// Counts the node's ancestors below the root. A root-level node has the root as its parent, so the
// loop does not run and the level is 0. A value under a root-level tag gives 1.
int KyDbTagFilterTreeModel::levelGet(const QModelIndex& node) const {
    const TagNode* n = nodeGet(node);
    if (!n) return -1;
    int level = 0;
    for (const Node* p = n->parent; p != root_.get(); p = p->parent) ++level;
    return level;
}

// ---- row makers ----

std::unique_ptr<KyDbTagFilterTreeModel::TagNode> KyDbTagFilterTreeModel::tagNodeMake(
    uint64_t tagId) const {
    auto n = std::make_unique<TagNode>(kindTag);
    n->tagId = tagId;
    n->text = tagNameGet(tagId);
    return n;
}

KyString KyDbTagFilterTreeModel::tagNameGet(uint64_t tagId) const {
    // Without a callback the decimal id serves as the name, so id 42 shows as "42".
    return tagNameGet_ ? tagNameGet_(tagId) : KyString(QString::number(tagId));
}

QModelIndex KyDbTagFilterTreeModel::tagIdNodeAdd(const QModelIndex& parent, uint64_t tagId,
                                                 int position) {
    return nodeAdd(parent, tagNodeMake(tagId), position);
}

QModelIndex KyDbTagFilterTreeModel::tagValNodeAdd(const QModelIndex& parent,
                                                  const KyString& pattern, int position) {
    auto n = std::make_unique<TagNode>(kindValue);
    n->text = pattern;
    return nodeAdd(parent, std::move(n), position);
}

// ---- commands ----

QModelIndex KyDbTagFilterTreeModel::operandAddAfter(const QModelIndex& node,
                                                    std::unique_ptr<Node> operand) {
    // Puts the operand beside node, in node's parent, with an AND between them. After a logical
    // node at row 1 of [A, AND, B], the operand goes to row 2 and a new AND to row 3, giving [A,
    // AND, X, AND, B]. After operand A at row 0, the AND goes to row 1 and X to row 2, which gives
    // the same result. Both inserts come after node's row, so node.row() does not move between
    // them.
    const TagNode* n = nodeGet(node);
    const KyString& andOp = Bin::defaultLogicalOpGet();
    QModelIndex added;
    if (!n) {
        // At the end of the root level, after an "AND" when it holds something.
        if (!root_->children.empty()) logicalExprNodeAdd({}, andOp, -1);
        added = nodeAdd({}, std::move(operand), -1);
    } else if (n->kind == kindLogical) {
        added = nodeAdd(node.parent(), std::move(operand), node.row() + 1);
        logicalExprNodeAdd(node.parent(), andOp, node.row() + 2);
    } else {
        logicalExprNodeAdd(node.parent(), andOp, node.row() + 1);
        added = nodeAdd(node.parent(), std::move(operand), node.row() + 2);
    }
    modified_ = true;
    return added;
}

QModelIndex KyDbTagFilterTreeModel::tagIdNodeAddAfterNode(const QModelIndex& node, uint64_t tagId) {
    // Tag lookups stand on the root level only.
    if (levelGet(node) > 0) return {};
    return operandAddAfter(node, tagNodeMake(tagId));
}

QModelIndex KyDbTagFilterTreeModel::tagValNodeAddAfterNode(const QModelIndex& node) {
    // Value lookups may stand free on the root level or under a tag at level 1.
    if (levelGet(node) > 1) return {};
    return operandAddAfter(node, std::make_unique<TagNode>(kindValue));
}

QModelIndex KyDbTagFilterTreeModel::tagValNodeInsert(const QModelIndex& tag) {
    const TagNode* n = nodeGet(tag);
    // Only a root-level tag node takes values as children.
    if (!n || n->kind != kindTag || levelGet(tag) != 0) return {};
    // After values already there, an "AND" keeps the level alternating.
    if (!n->children.empty()) logicalExprNodeAdd(tag, Bin::defaultLogicalOpGet(), -1);
    modified_ = true;
    return tagValNodeAdd(tag, {}, -1);
}

// ---- cell edits ----

void KyDbTagFilterTreeModel::cellChanged(const TagNode* node) {
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);
    modified_ = true;
}

bool KyDbTagFilterTreeModel::opIdxSet(const QModelIndex& node, int opIdx) {
    TagNode* n = nodeGet(node);
    // Accepts only a different index inside the known operator list that names a logical operator.
    if (!n || n->kind != kindLogical || n->opIdx == opIdx || opIdx < 0 ||
        size_t(opIdx) >= Bin::knownOpListGet().size() ||
        !Bin::isLogicalOp(Bin::knownOpListGet()[size_t(opIdx)]))
        return false;
    n->opIdx = opIdx;
    cellChanged(n);
    return true;
}

bool KyDbTagFilterTreeModel::tagIdSet(const QModelIndex& node, uint64_t tagId) {
    TagNode* n = nodeGet(node);
    if (!n || n->kind != kindTag || n->tagId == tagId) return false;
    // tagNameGet runs before either field is assigned, so if it raises the node keeps both its old
    // name and its old id.
    n->text = tagNameGet(tagId);
    n->tagId = tagId;
    cellChanged(n);
    return true;
}

bool KyDbTagFilterTreeModel::patternSet(const QModelIndex& node, const KyString& pattern) {
    TagNode* n = nodeGet(node);
    if (!n || n->kind != kindValue || n->text == pattern) return false;
    n->text = pattern;
    cellChanged(n);
    return true;
}

// ---- rows from a filter ----

void KyDbTagFilterTreeModel::rowsBuild(const KyDbFilterBuilder& filter) {
    // Clears the parse state so flags left by an earlier failed build cannot affect this one.
    inTagScope_ = tagIdSeen_ = inValuesScope_ = valuesShowing_ = false;
    currentTagNode_ = nullptr;
    // On a failure the rows made so far stay, to show where the text left the pane's
    // shapes.
    rowsRefill(
        [&] {
            // A filter with no root leaves the tree empty.
            if (filter.rootGet()) elementShow(filter.rootGet(), root_.get());
        },
        true);
}

namespace {
[[noreturn]] void elementUnsupported(const KyDbFilterElement* e) {
    throw KyException("Filter element '%s' is not supported in Tag filter builder",
                      KyDbFilterElement::typeNameGet(e->typeGet()));
}
// The field of a lookup, which must name the given column of the tag table.
void fieldCheck(const KyDbFilterElement* field, const KyString& column) {
    if (!field) throw KyException("The filter is not complete");
    if (field->typeGet() != KyDbFilterElementType::Field || !field->nameGet().contains(column))
        throw KyException("Field '%s' is not supported in Tag filter in current context",
                          field->nameGet());
}

const KyVariant& literalGet(const KyDbFilterElement* e) {
    if (!e) throw KyException("The filter is not complete");
    if (e->typeGet() != KyDbFilterElementType::Literal) elementUnsupported(e);
    return static_cast<const KyDbFilterLiteral*>(e)->valueGet();
}

// The literal's text must parse as an unsigned decimal number; any other text raises.
uint64_t tagIdOf(const KyDbFilterElement* e) {
    const KyString text = literalGet(e).asString();
    bool ok = false;
    const uint64_t id = text.qt().toULongLong(&ok);
    if (!ok) throw KyException("'%s' is not a tag id", text);
    return id;
}
}  // namespace

// Only scopes and binary operators have rows; any other element type raises.
void KyDbTagFilterTreeModel::elementShow(const KyDbFilterElement* e, Node* parent) {
    if (!e) throw KyException("The filter is not complete");
    switch (e->typeGet()) {
        case KyDbFilterElementType::Scope:
            return scopeShow(e, parent);
        case KyDbFilterElementType::Binary:
            if (static_cast<const Bin*>(e)->isLogical()) return logicalShow(e, parent);
            return comparisonShow(e, parent);
        default:
            elementUnsupported(e);
    }
}

// The first scope opens a tag lookup and adds no row of its own; its content is shown at the same
// parent. A nested scope is accepted only as the values scope announced by logicalShow. Its
// content goes under currentTagNode_, and the state is then reset so that a later scope inside the
// same tag scope raises.
void KyDbTagFilterTreeModel::scopeShow(const KyDbFilterElement* e, Node* parent) {
    if (!inTagScope_) {
        inTagScope_ = true;
        tagIdSeen_ = inValuesScope_ = valuesShowing_ = false;
        currentTagNode_ = nullptr;
        elementShow(e->childGet(0), parent);
        inTagScope_ = false;
        return;
    }
    if (!inValuesScope_ || valuesShowing_ || !currentTagNode_)
        throw KyException("Tag filter builder does not support arbitrary nested scopes");
    valuesShowing_ = true;
    elementShow(e->childGet(0), currentTagNode_);
    valuesShowing_ = inValuesScope_ = false;
    currentTagNode_ = nullptr;
}

void KyDbTagFilterTreeModel::logicalShow(const KyDbFilterElement* e, Node* parent) {
    const auto* op = static_cast<const Bin*>(e);
    // The left side is shown first because showing a tag id comparison there is what sets
    // tagIdSeen_ for the check below.
    elementShow(op->childGet(0), parent);
    const KyDbFilterElement* right = op->childGet(1);
    // The AND joining a tag id to its values scope gets no row, since its values appear as the
    // tag's children. Every other logical operator becomes a row between its operands, which keeps
    // the level alternating.
    if (inTagScope_ && tagIdSeen_ && !inValuesScope_ && !valuesShowing_) {
        // Right after a tag id comparison: "AND" and the tag's values scope.
        if (op->opGet() != Bin::defaultLogicalOpGet())
            throw KyException("Logical operation AND expected for Tag values scope, got '%s'",
                              op->opGet());
        if (!right || right->typeGet() != KyDbFilterElementType::Scope)
            throw KyException("Scope expression expected for Tag values criteria");
        inValuesScope_ = true;
    } else {
        std::unique_ptr<Node> n = nodeMake(kindLogical);
        n->opIdx = int(Bin::knownOpIndexGet(op->opGet()));
        childAppend(parent, std::move(n));
    }
    elementShow(right, parent);
}

void KyDbTagFilterTreeModel::comparisonShow(const KyDbFilterElement* e, Node* parent) {
    const auto* op = static_cast<const Bin*>(e);
    const KyString name = op->opGet();
    const KyDbFilterElement* field = op->childGet(0);
    // The default comparison operator marks a tag id lookup. Outside a tag scope it becomes a
    // plain tag node; inside one it also becomes the node that the values scope is shown under.
    if (name == Bin::defaultCompOpGet()) {
        fieldCheck(field, tagIdFieldName_);
        if (inTagScope_ && tagIdSeen_)
            throw KyException("Filter scope already have Tag ID field '%s'", field->nameGet());
        TagNode* tag = of(childAppend(parent, tagNodeMake(tagIdOf(op->childGet(1)))));
        if (!inTagScope_) return;
        tagIdSeen_ = true;
        currentTagNode_ = tag;
        return;
    }
    // Other comparison operators raise with their own message before the general check for LIKE.
    if (Bin::isCompOp(name))
        throw KyException("Binary operator '%s' is not supported in Tag filter", name);
    // The pane writes value lookups with LIKE only.
    if (name != "LIKE")
        throw KyException("Filter operation '%s' is not supported in Tag filter builder", name);
    fieldCheck(field, valueFieldName_);
    auto n = std::make_unique<TagNode>(kindValue);
    n->text = literalGet(op->childGet(1)).asString();
    childAppend(parent, std::move(n));
}

// ---- a filter from rows ----

KyString KyDbTagFilterTreeModel::fullFieldNameGet(const KyString& fieldName, bool newAlias) const {
    if (aliasCounter_ == 0 || newAlias) ++aliasCounter_;
    return KyString::format("[%s%d].[%s]", aliasPrefix_, aliasCounter_, fieldName);
}

// The filter is emptied both before the build and when the build fails, so a caller never gets a
// partial filter.
void KyDbTagFilterTreeModel::filterBuild(KyDbFilterBuilder& filter) const {
    filter.reset();
    aliasCounter_ = 0;
    try {
        levelBuild({}, filter, nullptr);
    } catch (...) {
        filter.reset();
        throw;
    }
}

void KyDbTagFilterTreeModel::operandBuild(const QModelIndex& node, KyDbFilterBuilder& b,
                                          KyDbFilterElement* parent, unsigned slot) const {
    const TagNode& n = *nodeGet(node);
    // A value lookup becomes LIKE(field with the current alias, pattern literal) at the given slot
    // of parent.
    if (n.kind == kindValue) {
        KyDbFilterElement* like = b.opBinaryCreate("LIKE", parent, false, slot);
        b.fieldCreate(fullFieldNameGet(valueFieldName_, false), like, 0);
        b.literalCreate(KyVariant(n.text), like, 1);
        return;
    }
    KyDbFilterElement* at = parent;
    // A tag with children becomes scope(AND(=, scope(children))). The id comparison then goes into
    // slot 0 of the AND, and slot 1 takes the children's scope.
    if (!n.children.empty()) {
        // (tag AND (values))
        KyDbFilterElement* scope = b.scopeCreate(parent, false, slot);
        at = b.opBinaryCreate(Bin::defaultLogicalOpGet(), scope, false, 0);
        slot = 0;
    }
    KyDbFilterElement* eq = b.opBinaryCreate(Bin::defaultCompOpGet(), at, false, slot);
    // The comparison takes a new alias before the children are built, so their value lookups reuse
    // this tag's alias.
    b.fieldCreate(fullFieldNameGet(tagIdFieldName_, true), eq, 0);
    b.literalCreate(KyVariant((unsigned long long)n.tagId), eq, 1);
    if (!n.children.empty()) levelBuild(node, b, b.scopeCreate(at, false, 1));
}
