#pragma once
// What the filter panes need of their rows: a tree of levels that alternate operands
// and logical operators, made from a filter, turned back into one, emptied and
// pruned, with a flag for changes not yet applied. GUI thread only.
#include <QAbstractItemModel>
#include <algorithm>
#include <utility>

class KyDbFilterBuilder;
class KyDbFilterElement;
class KyString;

class KyDbFilterRowsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Rows changed by a command or an edit since the last rowsBuild, clear or modifiedClear.
    bool isModified() const { return modified_; }
    void modifiedClear() { modified_ = false; }
    bool isEmpty() const { return rowCount() == 0; }

    // Empties the tree.
    virtual void clear() = 0;
    // The rows of the filter; raises on a filter the rows cannot show.
    virtual void rowsBuild(const KyDbFilterBuilder& filter) = 0;
    // The filter of the rows, into an empty filter; raises and leaves it empty when the
    // rows do not make a complete filter.
    virtual void filterBuild(KyDbFilterBuilder& filter) const = 0;
    // Removes the node with its children and the logical neighbour that keeps its
    // level alternating.
    virtual void nodeRemove(const QModelIndex& node) = 0;

protected:
    // Builds the operands of one level (the children of level; invalid: the root) into
    // parent's slot 0: the first operand there, each logical node inserted there over
    // everything built so far and the next operand in its slot 1, so that a level
    // a AND b OR c becomes ((a AND b) OR c). An operand that builds nothing leaves with
    // the logical node before it, or the first one with the logical node after it.
    void levelBuild(const QModelIndex& level, KyDbFilterBuilder& b,
                    KyDbFilterElement* parent) const;
    // The operator of a logical node; empty for an operand.
    virtual KyString logicalOpGet(const QModelIndex& node) const = 0;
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

    bool modified_ = false;
};
