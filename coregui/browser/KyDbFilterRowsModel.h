#pragma once
// What the filter panes need of their rows: a tree of levels that alternate operands
// and logical operators, made from a filter, turned back into one, emptied and
// pruned, with a flag for changes not yet applied. It holds the tree itself (the
// nodes, their indexes, parents and row counts, the logical nodes both panes share);
// each pane's model derives the contents of its operand nodes. GUI thread only.
#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kycore/KyString.h"

class KyDbFilterBuilder;
class KyDbFilterElement;

class KyDbFilterRowsModel : public QAbstractItemModel {
public:
    // The kind of a logical node in every model; the models number their other kinds.
    static constexpr int logicalKind = 2;

    explicit KyDbFilterRowsModel(QObject* parent = nullptr);
    ~KyDbFilterRowsModel() override;

    // Rows changed by a command or an edit since the last rowsBuild, clear or modifiedClear.
    bool isModified() const { return modified_; }
    void modifiedClear() { modified_ = false; }
    bool isEmpty() const { return rowCount() == 0; }

    // Empties the tree.
    void clear();
    // The rows of the filter; raises on a filter the rows cannot show.
    virtual void rowsBuild(const KyDbFilterBuilder& filter) = 0;
    // The filter of the rows, into an empty filter; raises and leaves it empty when a
    // row cannot become part of it.
    virtual void filterBuild(KyDbFilterBuilder& filter) const = 0;
    // Removes the node with its children and the logical neighbour that keeps its
    // level alternating.
    void nodeRemove(const QModelIndex& node);
    // A logical node ("AND", "OR"; anything else raises) under parent (invalid: the
    // root level) at position (-1: last).
    QModelIndex logicalExprNodeAdd(const QModelIndex& parent, const KyString& op,
                                   int position = -1);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    // One row: its kind, the operator's index (a logical node's in the binary operator
    // list), its parent and children. The models derive their own rows from it.
    struct Node {
        explicit Node(int kind) : kind(kind) {}
        virtual ~Node() = default;
        int rowGet() const;
        // The operator's name; empty without one.
        virtual KyString opName() const;

        int kind;
        int opIdx = -1;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };
    // A new row of the model's own type.
    virtual std::unique_ptr<Node> nodeMake(int kind) const = 0;

    Node* nodeGet(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node, int column = 0) const;
    // Inserts node under parent (invalid: the root level) at position (-1: last).
    QModelIndex nodeAdd(const QModelIndex& parent, std::unique_ptr<Node> node, int position);
    // Appends without telling the views, while the model resets.
    static Node* childAppend(Node* parent, std::unique_ptr<Node> node);
    // Empties the tree and lets fill make its rows, in one model reset that clears the
    // modified flag. A failure of fill goes on, with the rows made before it kept or
    // dropped.
    void rowsRefill(const std::function<void()>& fill, bool keepOnError);

    // Builds the operands of one level (the children of level; invalid: the root) into
    // parent's slot 0: the first operand there, each logical node inserted there over
    // everything built so far and the next operand in its slot 1, so that a level
    // a AND b OR c becomes ((a AND b) OR c). An operand that builds nothing leaves with
    // the logical node before it, or the first one with the logical node after it.
    void levelBuild(const QModelIndex& level, KyDbFilterBuilder& b,
                    KyDbFilterElement* parent) const;
    // The operator of a logical node; empty for an operand.
    KyString logicalOpGet(const QModelIndex& node) const;
    // Whether the operand builds a condition at all.
    virtual bool buildsCondition(const QModelIndex&) const { return true; }
    virtual void operandBuild(const QModelIndex& node, KyDbFilterBuilder& b,
                              KyDbFilterElement* parent, unsigned slot) const = 0;

    // The rows [first, last] that leave a level of count rows with the node at row:
    // a logical node with the operand after it; an operand with the logical node
    // before it, or the first with the logical node after it.
    static std::pair<int, int> removalRangeGet(bool logical, int row, int count) {
        if (logical || row == 0) return {row, std::min(row + 1, count - 1)};
        return {row - 1, row};
    }

    // Made by the models' constructors, as a row of their own type.
    std::unique_ptr<Node> root_;
    bool modified_ = false;
};
