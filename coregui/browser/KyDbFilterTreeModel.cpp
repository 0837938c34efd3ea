/*
 * The tree pane's model of a filter: scope, comparison, unary and logical rows shown in field,
 * condition and value columns. rowsBuild reads a filter element tree into rows through
 * elementShow, logicalShow and comparisonShow, and filterBuild writes the rows back through the
 * base class's levelBuild and this model's operandBuild. The add commands keep each level
 * alternating between operands and logical nodes, and the cell setters change a field, operator or
 * value, resetting the value text when its kind changes, emitting dataChanged and setting the
 * modified flag. A comparison read from a filter keeps its literal until the value is edited, so
 * building the filter again carries that literal, not the text shown for it.
 */
#include "coregui/browser/KyDbFilterTreeModel.h"

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterOperatorUnary.h"
#include "core/data/KyDbFilterScope.h"
#include "kycore/KyException.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTreeView.h"

using Bin = KyDbFilterOperatorBinary;

// The operator index is a comparison's or logical node's in the binary list, a unary
// node's in the unary list.
struct KyDbFilterTreeModel::FilterNode : Node {
    // A node made without a kind is a scope, as the root and the scope rows made by the add
    // commands and elementShow are.
    explicit FilterNode(int kind = kindScope) : Node(kind) {}
    // Every kind but a logical node stands as an operand of its level, scopes and unary nodes
    // included.
    bool isOperand() const { return kind != kindLogical; }
    KyString opName() const override {
        // A unary node's opIdx counts in the unary operator list, every other kind's in the binary
        // list.
        if (kind == kindUnary) return KyDbFilterOperatorUnary::knownOpListGet()[size_t(opIdx)];
        return Node::opName();
    }

    int fieldIdx = -1;  // comparison: the description
    KyString subj;      // comparison: the field's label
    KyString value;     // comparison: the value text
    // The literal the row came from, kept until the value cell is edited: its text
    // may show the value rounded.
    KyVariant literal;
    // Set only by comparisonShow; valueReset and valueTextSet clear it together with literal.
    bool literalKept = false;
};

KyDbFilterTreeModel::KyDbFilterTreeModel(QObject* parent) : KyDbFilterRowsModel(parent) {
    // The root is a scope node, never shown because indexOf maps it to the invalid index.
    root_ = nodeMake(kindScope);
}

KyDbFilterTreeModel::~KyDbFilterTreeModel() = default;

int KyDbFilterTreeModel::fldInfoIdxGetByName(const KyString& name) const {
    // A linear search by column name that returns the first match, or -1 when no description has
    // the name.
    for (size_t i = 0; i < fieldInfos_.size(); ++i)
        if (fieldInfos_[i].fldNameGet() == name) return int(i);
    return -1;
}

// ---- model access ----

std::unique_ptr<KyDbFilterRowsModel::Node> KyDbFilterTreeModel::nodeMake(int kind) const {
    // Every node of this model, the root included, is made as a FilterNode, which is what lets
    // of() use a static_cast.
    return std::make_unique<FilterNode>(kind);
}

KyDbFilterTreeModel::FilterNode* KyDbFilterTreeModel::of(Node* node) {
    // A null node stays null under static_cast, so nodeGet of an invalid index gives null here
    // too.
    return static_cast<FilterNode*>(node);
}

KyDbFilterTreeModel::FilterNode* KyDbFilterTreeModel::nodeGet(const QModelIndex& index) const {
    return of(KyDbFilterRowsModel::nodeGet(index));
}

int KyDbFilterTreeModel::columnCount(const QModelIndex&) const {
    return colCount;
}

QVariant KyDbFilterTreeModel::data(const QModelIndex& index, int role) const {
    const FilterNode* n = nodeGet(index);
    if (!n) return {};
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            switch (NodeKind(n->kind)) {
                case kindScope:
                    return col == colSubj ? KyStringI18n::translate("Filter scope").qt()
                                          : QString();
                // The field's label and the operators' words in the user's language.
                case kindComparison:
                    // The value text is shown as entered, untranslated, while the field label and
                    // operator word are translated.
                    return col == colSubj        ? KyStringI18n::translate(n->subj).qt()
                           : col == colCondition ? KyStringI18n::translate(n->opName()).qt()
                                                 : n->value.qt();
                default:
                    // Logical and unary rows show their operator word in the field column only.
                    return col == colSubj ? KyStringI18n::translate(n->opName()).qt() : QString();
            }
        case KindRole:
            return int(n->kind);
        case IndexRole:
            if (n->kind == kindScope || col == colValue) return {};
            // The field column of a comparison gives its field index; every other column with an
            // index gives the operator index, in the list that the row's kind uses.
            return n->kind == kindComparison && col == colSubj ? n->fieldIdx : n->opIdx;
        case KyTreeView::ExtendedRole:
            // True for logical and unary rows only.
            return n->kind == kindLogical || n->kind == kindUnary;
        case Qt::DecorationRole: {
            if (col != colSubj || !images_) return {};
            const char* name = n->kind == kindScope        ? "filterScope"
                               : n->kind == kindComparison ? "filterField"
                                                           : "filterRelation";
            // No icon without an image list, outside the field column, or when the list lacks the
            // named image.
            const int i = KyUtilities::imageIndexFindByName(images_, name);
            return i < 0 ? QVariant() : QVariant(images_->iconGet(i));
        }
        default:
            return {};
    }
}

QVariant KyDbFilterTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Field", "Condition", "Value"};
    // The bound check comes before titles is indexed, so a section outside the three columns gives
    // no header.
    if (section < 0 || section >= colCount) return {};
    return KyStringI18n::translate(titles[section]).qt();
}

Qt::ItemFlags KyDbFilterTreeModel::flags(const QModelIndex& index) const {
    const FilterNode* n = nodeGet(index);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A comparison is editable in all three columns, a scope in none, and a logical or unary row
    // only in the field column, where its operator shows.
    const bool editable = n->kind == kindComparison ? true
                          : n->kind == kindScope    ? false
                                                    : index.column() == colSubj;
    return editable ? f | Qt::ItemIsEditable : f;
}

KyDbFilterTreeModel::NodeKind KyDbFilterTreeModel::kindGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    // An invalid index reports a scope, the kind of the root it stands for.
    return n ? NodeKind(n->kind) : kindScope;
}

int KyDbFilterTreeModel::fieldIdxGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    return n ? n->fieldIdx : -1;
}

int KyDbFilterTreeModel::opIdxGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    return n ? n->opIdx : -1;
}

KyString KyDbFilterTreeModel::opNameGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    return n ? n->opName() : KyString();
}

KyString KyDbFilterTreeModel::valueTextGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    return n ? n->value : KyString();
}

const KyDbFilterFieldInfo* KyDbFilterTreeModel::fieldInfoGet(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    // A missing node or a field index outside the descriptions gives null instead of reading past
    // them.
    if (!n || n->fieldIdx < 0 || n->fieldIdx >= int(fieldInfos_.size())) return nullptr;
    return &fieldInfos_[size_t(n->fieldIdx)];
}

// ---- row makers ----

std::unique_ptr<KyDbFilterTreeModel::FilterNode> KyDbFilterTreeModel::comparisonMake(
    int fieldIdx, const KyString& op, const KyString& value) const {
    auto n = std::make_unique<FilterNode>(kindComparison);
    n->fieldIdx = fieldIdx;
    n->opIdx = int(Bin::knownOpIndexGet(op));
    // An out-of-range field index leaves the label empty instead of failing.
    n->subj = fieldIdx >= 0 && fieldIdx < int(fieldInfos_.size())
                  ? fieldInfos_[size_t(fieldIdx)].fldLabelGet()
                  : KyString();
    n->value = value;
    return n;
}

std::unique_ptr<KyDbFilterTreeModel::FilterNode> KyDbFilterTreeModel::comparisonDefaultMake()
    const {
    // A new comparison names the first field with the default comparison operator and its default
    // value; callers first check that fieldInfos_ is not empty, as field 0 must exist.
    const KyString& op = Bin::defaultCompOpGet();
    return comparisonMake(
        0, op, KyDbFilterFieldInfo::defaultValueGet(fieldInfos_.at(0).editorTypeGet(), op));
}

QModelIndex KyDbFilterTreeModel::fldExprNodeAdd(const QModelIndex& parent, int fieldIdx,
                                                const KyString& op, const KyString& value,
                                                int position) {
    // Unlike the command methods, the node makers leave the modified flag as it is.
    return nodeAdd(parent, comparisonMake(fieldIdx, op, value), position);
}

QModelIndex KyDbFilterTreeModel::unaryExprNodeAdd(const QModelIndex& parent, const KyString& op,
                                                  int position) {
    auto n = std::make_unique<FilterNode>(kindUnary);
    // A unary node's index is looked up in the unary list, not the binary one.
    n->opIdx = int(KyDbFilterOperatorUnary::knownOpIndexGet(op));
    return nodeAdd(parent, std::move(n), position);
}

QModelIndex KyDbFilterTreeModel::scopeExprNodeAdd(const QModelIndex& parent, int position) {
    return nodeAdd(parent, std::make_unique<FilterNode>(), position);
}

// ---- commands ----

QModelIndex KyDbFilterTreeModel::fieldExprNodeAddAfterNode(const QModelIndex& node) {
    return operandAddAfter(node, false);
}

QModelIndex KyDbFilterTreeModel::filterScopeNodeAddAfterNode(const QModelIndex& node) {
    return operandAddAfter(node, true);
}

QModelIndex KyDbFilterTreeModel::operandAddAfter(const QModelIndex& node, bool scope) {
    // With no field descriptions nothing is added, scopes included.
    if (fieldInfos_.empty()) return {};
    const QModelIndex added = operandPlace(node, scope);
    // The flag is set only when a row was actually added.
    if (added.isValid()) modified_ = true;
    return added;
}

QModelIndex KyDbFilterTreeModel::operandPlace(const QModelIndex& node, bool scope) {
    // Called at each place that needs an operand, so every insertion gets a new node.
    auto operand = [&] { return scope ? std::make_unique<FilterNode>() : comparisonDefaultMake(); };
    const KyString& andOp = Bin::defaultLogicalOpGet();
    const FilterNode* n = nodeGet(node);
    // With nothing given the condition goes to the end of the root level, after an
    // "AND" when the level holds something, so that it stays alternating.
    if (!n) {
        // An empty root level takes the operand alone, with no logical node before it.
        if (root_->children.empty()) return nodeAdd({}, operand(), -1);
        n = of(root_->children.back().get());
        // After a scope or unary row the root level gets the default logical node and then the
        // operand. A comparison or logical row as last child takes the general path below instead.
        if (n->kind == kindScope || n->kind == kindUnary) {
            logicalExprNodeAdd({}, andOp, -1);
            return nodeAdd({}, operand(), -1);
        }
    }
    // A scope with children: after its last child, its last child's and so on.
    while (n->kind == kindScope && !n->children.empty()) n = of(n->children.back().get());
    const QModelIndex at = indexOf(n);
    const QModelIndex parent = at.parent();
    // A unary node, reached directly or as a scope's last child, falls to default and adds
    // nothing.
    switch (n->kind) {
        case kindScope:
            // An empty scope takes the operand as its first child, with no logical node.
            return nodeAdd(at, operand(), -1);
        case kindComparison:
            // For a comparison at row 3, the default logical node goes to row 4 and the operand to
            // row 5.
            logicalExprNodeAdd(parent, andOp, at.row() + 1);
            return nodeAdd(parent, operand(), at.row() + 2);
        case kindLogical: {
            // For a logical node at row 3, the operand goes to row 4 and a new default logical
            // node to row 5, after it.
            const QModelIndex added = nodeAdd(parent, operand(), at.row() + 1);
            logicalExprNodeAdd(parent, andOp, at.row() + 2);
            return added;
        }
        default:
            return {};
    }
}

bool KyDbFilterTreeModel::canInsertInto(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    // Only a scope with no children yet, while at least one field description exists, takes a
    // first condition.
    return n && n->kind == kindScope && n->children.empty() && !fieldInfos_.empty();
}

QModelIndex KyDbFilterTreeModel::fieldExprNodeInsert(const QModelIndex& scope) {
    if (!canInsertInto(scope)) return {};
    modified_ = true;
    return nodeAdd(scope, comparisonDefaultMake(), -1);
}

// ---- cell edits ----

void KyDbFilterTreeModel::cellChanged(const FilterNode* node, int column) {
    const QModelIndex at = indexOf(node, column);
    // Only the one cell is reported as changed.
    emit dataChanged(at, at);
    modified_ = true;
}

void KyDbFilterTreeModel::valueReset(FilterNode* n) {
    const KyDbFilterFieldInfo* info = fieldInfoGet(indexOf(n));
    const auto type = info ? info->editorTypeGet() : KyDbFilterFieldInfo::editorNone;
    // The default value depends on the field's editor type and the current operator; a row naming
    // no field uses editorNone.
    n->value = KyDbFilterFieldInfo::defaultValueGet(type, n->opName());
    n->literal = KyVariant();
    n->literalKept = false;
    cellChanged(n, colValue);
}

bool KyDbFilterTreeModel::opIdxSet(const QModelIndex& node, int opIdx) {
    FilterNode* n = nodeGet(node);
    // Only logical and unary rows take an operator here; the same index returns false, with no
    // signal and no change to the flag.
    if (!n || (n->kind != kindLogical && n->kind != kindUnary) || n->opIdx == opIdx) return false;
    // A logical node accepts only an operator of the binary list that is itself logical.
    if (n->kind == kindLogical && !Bin::isLogicalOp(Bin::knownOpListGet().at(size_t(opIdx))))
        return false;
    // The size_t cast makes a negative index huge, so it fails this bound as well.
    if (n->kind == kindUnary && size_t(opIdx) >= KyDbFilterOperatorUnary::knownOpListGet().size())
        return false;
    n->opIdx = opIdx;
    cellChanged(n, colSubj);
    return true;
}

bool KyDbFilterTreeModel::fieldIdxSet(const QModelIndex& node, int fieldIdx) {
    FilterNode* n = nodeGet(node);
    if (!n || n->kind != kindComparison || n->fieldIdx == fieldIdx || fieldIdx < 0 ||
        fieldIdx >= int(fieldInfos_.size()))
        return false;
    const KyDbFilterFieldInfo* old = fieldInfoGet(node);
    const KyDbFilterFieldInfo& info = fieldInfos_[size_t(fieldIdx)];
    // The value is reset only when the editor type changes or the row named no valid field, so
    // moving between two fields of the same editor type keeps the value text and any kept literal.
    const bool kindChanged = !old || old->editorTypeGet() != info.editorTypeGet();
    n->fieldIdx = fieldIdx;
    n->subj = info.fldLabelGet();
    cellChanged(n, colSubj);
    if (kindChanged) valueReset(n);
    return true;
}

bool KyDbFilterTreeModel::compOpIdxSet(const QModelIndex& node, int opIdx) {
    FilterNode* n = nodeGet(node);
    if (!n || n->kind != kindComparison || n->opIdx == opIdx || opIdx < 0 ||
        size_t(opIdx) >= Bin::knownOpListGet().size())
        return false;
    const KyString& op = Bin::knownOpListGet()[size_t(opIdx)];
    if (Bin::isLogicalOp(op)) return false;
    const KyString old = n->opName();
    // Moving between two operators of the same class keeps the value; crossing a class
    // (comparison, list, LIKE, null) resets it to that class's default.
    const bool classChanged =
        Bin::isCompOp(old) != Bin::isCompOp(op) || Bin::isListOp(old) != Bin::isListOp(op) ||
        Bin::isLikeOp(old) != Bin::isLikeOp(op) || Bin::isNullOp(old) != Bin::isNullOp(op);
    n->opIdx = opIdx;
    cellChanged(n, colCondition);
    if (classChanged) valueReset(n);
    return true;
}

bool KyDbFilterTreeModel::valueTextSet(const QModelIndex& node, const KyString& text) {
    FilterNode* n = nodeGet(node);
    // Under IS and IS NOT the value is NULL, whatever is typed.
    if (!n || n->kind != kindComparison || n->value == text || Bin::isNullOp(n->opName()))
        return false;
    // The text is tried on a copy first: the copy has literalKept false, so literalValueGet reads
    // the new text and not a kept literal.
    FilterNode probe(kindComparison);
    probe.fieldIdx = n->fieldIdx;
    probe.opIdx = n->opIdx;
    probe.value = text;
    // When it raises, the row is left unchanged and no signal goes out.
    literalValueGet(probe);  // raises on a text the field cannot read
    n->value = text;
    n->literal = KyVariant();
    n->literalKept = false;
    cellChanged(n, colValue);
    return true;
}

// ---- rows from a filter ----

void KyDbFilterTreeModel::rowsBuild(const KyDbFilterBuilder& filter) {
    rowsRefill(
        [&] {
            // A filter without a root gives an empty tree; with keepOnError false, an element the
            // pane cannot show leaves the tree empty too.
            if (filter.rootGet()) elementShow(filter.rootGet(), root_.get());
        },
        false);
}

namespace {
[[noreturn]] void unshowable(const KyDbFilterElement* e) {
    // A missing element is named "_" in the message.
    throw KyException("The filter pane cannot show the filter element '%s'",
                      e ? e->asStringI18n() : KyString("_"));
}

// Whether a right operand of a logical operator op may join op's level: only when
// every logical operator it spreads over is op itself, as a level is read from left
// to right.
bool joinsLevel(const KyDbFilterElement* e, const KyString& op) {
    // Anything that is not a logical binary node joins. For op AND, b AND c joins while b OR c
    // does not, and for op OR, b AND c does not either, since read on one level a OR b AND c would
    // mean (a OR b) AND c.
    if (!e || e->typeGet() != KyDbFilterElementType::Binary) return true;
    const auto* b = static_cast<const Bin*>(e);
    if (!b->isLogical()) return true;
    return b->opGet() == op && joinsLevel(b->childGet(0), op) && joinsLevel(b->childGet(1), op);
}
}  // namespace

void KyDbFilterTreeModel::elementShow(const KyDbFilterElement* e, Node* parent) {
    // A null element is routed to the default case, so it raises like any other element that
    // cannot be shown.
    switch (e ? e->typeGet() : KyDbFilterElementType::Ternary) {
        case KyDbFilterElementType::Scope: {
            Node* s = childAppend(parent, std::make_unique<FilterNode>());
            // A scope without a child becomes an empty scope row.
            if (e->childGet(0)) elementShow(e->childGet(0), s);
            return;
        }
        case KyDbFilterElementType::Unary: {
            auto n = std::make_unique<FilterNode>(kindUnary);
            n->opIdx = int(KyDbFilterOperatorUnary::knownOpIndexGet(
                static_cast<const KyDbFilterOperatorUnary*>(e)->opGet()));
            Node* u = childAppend(parent, std::move(n));
            if (e->childGet(0)) elementShow(e->childGet(0), u);
            return;
        }
        case KyDbFilterElementType::Binary:
            // A logical node spreads over the current level; any other binary node must be a
            // comparison.
            if (static_cast<const Bin*>(e)->isLogical())
                logicalShow(e, parent);
            else
                comparisonShow(e, parent);
            return;
        default:
            unshowable(e);
    }
}

void KyDbFilterTreeModel::logicalShow(const KyDbFilterElement* e, Node* parent) {
    const auto* op = static_cast<const Bin*>(e);
    const KyDbFilterElement* left = op->childGet(0);
    const KyDbFilterElement* right = op->childGet(1);
    // Both operands must exist before anything is appended for this node.
    if (!left || !right) unshowable(e);
    // The left side goes onto the same level without a check, since a level reads left to right:
    // (a AND b) OR c becomes a, AND, b, OR, c.
    elementShow(left, parent);
    auto n = std::make_unique<FilterNode>(kindLogical);
    n->opIdx = int(Bin::knownOpIndexGet(op->opGet()));
    childAppend(parent, std::move(n));
    if (joinsLevel(right, op->opGet())) {
        elementShow(right, parent);
        return;
    }
    // a AND (b OR c) held without parentheses: on one level it would read
    // (a AND b) OR c, so it shows in a scope.
    elementShow(right, childAppend(parent, std::make_unique<FilterNode>()));
}

void KyDbFilterTreeModel::comparisonShow(const KyDbFilterElement* e, Node* parent) {
    const auto* op = static_cast<const Bin*>(e);
    const KyDbFilterElement* left = op->childGet(0);
    const KyDbFilterElement* right = op->childGet(1);
    // Only a field compared to a literal can be a row; a field on the right or two literals raise.
    if (!left || left->typeGet() != KyDbFilterElementType::Field || !right ||
        right->typeGet() != KyDbFilterElementType::Literal)
        unshowable(e);
    const KyString name = left->nameGet();
    const int fieldIdx = fldInfoIdxGetByName(name);
    if (fieldIdx < 0)
        throw KyException("The filter names the column '%s', which the filter pane does not offer",
                          name);
    const KyDbFilterFieldInfo& info = fieldInfos_[size_t(fieldIdx)];
    const KyVariant& value = static_cast<const KyDbFilterLiteral*>(right)->valueGet();
    // The literal's text is made in the field's editor type and format, and may show it rounded,
    // which is why the literal itself is kept beside it.
    auto n = comparisonMake(
        fieldIdx, op->opGet(),
        KyDbFilterFieldInfo::variantToValue(info.editorTypeGet(), value, info.formatGet()));
    n->literal = value;
    n->literalKept = true;
    childAppend(parent, std::move(n));
}

// ---- a filter from rows ----

bool KyDbFilterTreeModel::hasCondition(const FilterNode& n) {
    // A scope or unary row builds a condition only when some operand below it, at any depth, is a
    // comparison; logical children are skipped.
    if (n.kind == kindComparison) return true;
    for (const auto& c : n.children)
        if (of(c.get())->isOperand() && hasCondition(*of(c.get()))) return true;
    return false;
}

KyVariant KyDbFilterTreeModel::literalValueGet(const FilterNode& n) const {
    const KyString op = n.opName();
    // A null operator takes no literal, so the value text is not read.
    if (Bin::isNullOp(op)) return {};
    // A kept literal goes out unchanged, without reparsing its shown text.
    if (n.literalKept) return n.literal;
    const KyDbFilterFieldInfo* info = n.fieldIdx >= 0 && n.fieldIdx < int(fieldInfos_.size())
                                          ? &fieldInfos_[size_t(n.fieldIdx)]
                                          : nullptr;
    // A LIKE pattern is text, whatever the column holds.
    const auto type = Bin::isLikeOp(op) ? KyDbFilterFieldInfo::editorText
                      : info            ? info->editorTypeGet()
                                        : KyDbFilterFieldInfo::editorNone;
    // The list flag lets the parser read the text as a comma-joined list under a list operator.
    return KyDbFilterFieldInfo::valToVariant(type, n.value, Bin::isListOp(op));
}

void KyDbFilterTreeModel::filterBuild(KyDbFilterBuilder& filter) const {
    // The filter is emptied before building and again on failure, so a raised exception never
    // leaves part of a filter behind.
    filter.reset();
    try {
        levelBuild({}, filter, nullptr);
    } catch (...) {
        filter.reset();
        throw;
    }
}

bool KyDbFilterTreeModel::buildsCondition(const QModelIndex& node) const {
    const FilterNode* n = nodeGet(node);
    return n && hasCondition(*n);
}

void KyDbFilterTreeModel::operandBuild(const QModelIndex& node, KyDbFilterBuilder& b,
                                       KyDbFilterElement* parent, unsigned slot) const {
    // levelBuild passes only operand indexes of its own level, so the node exists here.
    const FilterNode& n = *nodeGet(node);
    switch (NodeKind(n.kind)) {
        case kindComparison: {
            const KyDbFilterFieldInfo* info = fieldInfoGet(indexOf(&n));
            if (!info) throw KyException("The filter row '%s' names no column", n.subj);
            const KyVariant value = literalValueGet(n);
            // The comparison is a binary node with the field in slot 0 and the literal in slot 1.
            KyDbFilterElement* e = b.opBinaryCreate(n.opName(), parent, false, slot);
            b.fieldCreate(info->fldNameGet(), e, 0);
            b.literalCreate(value, e, 1);
            return;
        }
        case kindScope:
            // A scope row's children form one level inside a new scope element.
            levelBuild(node, b, b.scopeCreate(parent, false, slot));
            return;
        case kindUnary: {
            KyDbFilterElement* u = b.opUnaryCreate(n.opName(), parent, false, slot);
            levelBuild(node, b, u);
            // NOT [d].[a] = 1 would read back as a NOT over the field alone.
            if (u->childGet(0)->typeGet() != KyDbFilterElementType::Scope)
                b.scopeCreate(u, true, 0);
            return;
        }
        default:
            // Logical rows never reach here, as levelBuild consumes them itself.
            return;
    }
}
