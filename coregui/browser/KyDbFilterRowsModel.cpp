/*
 * Keeps the filter rows as a tree of Node objects, each owned through unique_ptr by its parent,
 * and offers that tree to views as a Qt item model whose indexes carry the node pointer. index,
 * parent and rowCount walk the tree; nodeAdd and nodeRemove change it inside matching begin and
 * end insert or remove calls, while clear and rowsRefill replace it in one model reset. levelBuild
 * reads one level from left to right and folds its operands and logical operators into a filter
 * builder, leaning on the derived model's buildsCondition and operandBuild for each operand.
 */
#include "coregui/browser/KyDbFilterRowsModel.h"

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "kycore/KyException.h"

using Bin = KyDbFilterOperatorBinary;

// Finds the row by a linear search of the parent's children; -1 when the node is not among them.
// It needs a parent, so it is never called on the root, which indexOf turns away first.
int KyDbFilterRowsModel::Node::rowGet() const {
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int(i);
    return -1;
}

KyString KyDbFilterRowsModel::Node::opName() const {
    // A node without an operator keeps opIdx at -1 and has no name; any other opIdx must lie
    // inside the binary operator list.
    return opIdx >= 0 ? Bin::knownOpListGet()[size_t(opIdx)] : KyString();
}

KyDbFilterRowsModel::KyDbFilterRowsModel(QObject* parent) : QAbstractItemModel(parent) {}

KyDbFilterRowsModel::~KyDbFilterRowsModel() = default;

// ---- the tree ----

KyDbFilterRowsModel::Node* KyDbFilterRowsModel::nodeGet(const QModelIndex& index) const {
    // The pointer was stored by createIndex in index or indexOf, so a valid index always carries a
    // live Node.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex KyDbFilterRowsModel::indexOf(const Node* node, int column) const {
    // The root is the view's invisible top, so it and a null node both map to the invalid index.
    if (!node || node == root_.get()) return {};
    return createIndex(node->rowGet(), column, const_cast<Node*>(node));
}

QModelIndex KyDbFilterRowsModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* p = parent.isValid() ? nodeGet(parent) : root_.get();
    // The column bound comes from the derived model's columnCount, so an index is only ever made
    // for a column the view shows.
    if (!p || row < 0 || row >= int(p->children.size()) || column < 0 ||
        column >= columnCount(parent))
        return {};
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex KyDbFilterRowsModel::parent(const QModelIndex& child) const {
    const Node* n = nodeGet(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int KyDbFilterRowsModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0) return 0;
    const Node* p = parent.isValid() ? nodeGet(parent) : root_.get();
    return int(p->children.size());
}

QModelIndex KyDbFilterRowsModel::nodeAdd(const QModelIndex& parent, std::unique_ptr<Node> node,
                                         int position) {
    Node* p = parent.isValid() ? nodeGet(parent) : root_.get();
    const int count = int(p->children.size());
    // With three children, a position of -1 or 5 appends at row 3, while 2 inserts before the last
    // child.
    const int row = position < 0 || position > count ? count : position;
    // The parent link is set before insertion so that indexOf(added), through rowGet, finds the
    // new row.
    node->parent = p;
    Node* added = node.get();
    beginInsertRows(parent, row, row);
    p->children.insert(p->children.begin() + row, std::move(node));
    endInsertRows();
    return indexOf(added);
}

KyDbFilterRowsModel::Node* KyDbFilterRowsModel::childAppend(Node* parent,
                                                            std::unique_ptr<Node> node) {
    // Sends no signals, so it is only correct between beginResetModel and endResetModel.
    node->parent = parent;
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

QModelIndex KyDbFilterRowsModel::logicalExprNodeAdd(const QModelIndex& parent, const KyString& op,
                                                    int position) {
    // Raises before the tree is touched, so a bad operator adds nothing.
    if (!Bin::isLogicalOp(op)) throw KyException("'%s' is no logical operator", op);
    std::unique_ptr<Node> n = nodeMake(logicalKind);
    n->opIdx = int(Bin::knownOpIndexGet(op));
    return nodeAdd(parent, std::move(n), position);
}

// ---- commands ----

void KyDbFilterRowsModel::clear() {
    beginResetModel();
    root_->children.clear();
    endResetModel();
    modified_ = false;
}

void KyDbFilterRowsModel::rowsRefill(const std::function<void()>& fill, bool keepOnError) {
    beginResetModel();
    root_->children.clear();
    try {
        // fill appends its rows with childAppend while the reset is open.
        fill();
    } catch (...) {
        // The reset is closed before the exception goes on, so views never stay inside an
        // unfinished reset; with keepOnError false the partial rows are dropped and the tree ends
        // empty.
        if (!keepOnError) root_->children.clear();
        endResetModel();
        modified_ = false;
        throw;
    }
    endResetModel();
    modified_ = false;
}

void KyDbFilterRowsModel::nodeRemove(const QModelIndex& node) {
    const Node* n = nodeGet(node);
    if (!n) return;
    Node* p = n->parent;
    // In a level a AND b OR c (rows 0 to 4), removing b at row 2 drops rows 1 to 2 and leaves a OR
    // c; removing a drops rows 0 to 1; removing the OR at row 3 drops rows 3 to 4; a lone operand
    // gives min(1, 0) = 0, so just row 0 goes.
    const auto [first, last] =
        removalRangeGet(n->kind == logicalKind, node.row(), int(p->children.size()));
    beginRemoveRows(node.parent(), first, last);
    p->children.erase(p->children.begin() + first, p->children.begin() + last + 1);
    endRemoveRows();
    modified_ = true;
}

// ---- a filter from rows ----

KyString KyDbFilterRowsModel::logicalOpGet(const QModelIndex& node) const {
    const Node* n = nodeGet(node);
    return n && n->kind == logicalKind ? n->opName() : KyString();
}

// A logical row only records its operator for the next operand. An operand with nothing to build
// clears it, so that operator is dropped. Two operands with no logical row between them are joined
// by the default logical operator. After the first operand each later one goes into slot 1 of a
// new binary node that opBinaryCreate puts in slot 0 over what was built before.
void KyDbFilterRowsModel::levelBuild(const QModelIndex& level, KyDbFilterBuilder& b,
                                     KyDbFilterElement* parent) const {
    KyString logical;
    bool first = true;
    for (int r = 0; r < rowCount(level); ++r) {
        const QModelIndex c = index(r, 0, level);
        const KyString op = logicalOpGet(c);
        if (!op.isEmpty()) {
            logical = op;
            continue;
        }
        if (!buildsCondition(c)) {
            logical = KyString();
            continue;
        }
        if (first) {
            operandBuild(c, b, parent, 0);
            first = false;
        } else {
            if (logical.isEmpty()) logical = Bin::defaultLogicalOpGet();
            operandBuild(c, b, b.opBinaryCreate(logical, parent, true, 0), 1);
        }
        logical = KyString();
    }
}
