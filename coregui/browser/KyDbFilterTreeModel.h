#pragma once
// The rows of the data filter pane: a filter shown as a tree of scopes,
// comparisons, logical and unary operators, one level per scope or NOT, each level
// alternating operands and logical operators. Holds how rows are made from a filter
// and a filter from rows, how rows are added, inserted and removed, and what a cell
// edit changes. The tree view of the pane sits on it. GUI thread only.
#include <QPointer>
#include <memory>
#include <vector>

#include "core/data/KyDbFilterFieldInfo.h"
#include "coregui/browser/KyDbFilterRowsModel.h"
#include "kycore/KyString.h"
#include "kycore/KyVariant.h"
#include "kycore_gui/KyImageList.h"

class KyDbFilterBuilder;
class KyDbFilterElement;

class KyDbFilterTreeModel : public KyDbFilterRowsModel {
    Q_OBJECT
public:
    enum NodeKind { kindScope = 0, kindComparison = 1, kindLogical = logicalKind, kindUnary = 3 };
    enum Column { colSubj = 0, colCondition = 1, colValue = 2, colCount = 3 };
    // The node's kind, and the cell's number: the field's index in the descriptions,
    // the operator's index in its known list.
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int IndexRole = Qt::UserRole + 2;

    explicit KyDbFilterTreeModel(QObject* parent = nullptr);
    ~KyDbFilterTreeModel() override;

    // The columns conditions may name. Rows keep their texts when the list changes.
    void fieldInfosSet(const std::vector<KyDbFilterFieldInfo>& infos) { fieldInfos_ = infos; }
    const std::vector<KyDbFilterFieldInfo>& fieldInfosGet() const { return fieldInfos_; }
    // The index of the description named so ([d].[e]); -1 when none is.
    int fldInfoIdxGetByName(const KyString& name) const;
    // The node icons "filterScope", "filterField" and "filterRelation" come from here.
    void imagesSet(const KyImageList* images) { images_ = images; }

    // The rows of the filter. A filter the rows cannot show (a column without a
    // description, an incomplete element, a field or value where a condition belongs)
    // is refused with a message naming it, and the tree stays empty.
    void rowsBuild(const KyDbFilterBuilder& filter) override;
    // The filter of the rows, into an empty filter: a level a AND b OR c becomes
    // ((a AND b) OR c); scopes and NOTs with nothing inside are left out with a
    // logical neighbour; what NOT takes stands in parentheses. A value keeps the
    // literal it came from until its cell is edited. Raises (and leaves filter empty)
    // when a value text does not convert. Whether the filter may become SQL is the
    // record query's to say (TDmPersistentData::filterDataReset).
    void filterBuild(KyDbFilterBuilder& filter) const override;

    // The pane's commands on the node at index (invalid: none). Each returns the new
    // node, or an invalid index when nothing was added.
    QModelIndex fieldExprNodeAddAfterNode(const QModelIndex& node);
    QModelIndex filterScopeNodeAddAfterNode(const QModelIndex& node);
    // A condition as the last child of a scope without children.
    QModelIndex fieldExprNodeInsert(const QModelIndex& scope);
    bool canInsertInto(const QModelIndex& node) const;

    // Row makers: a node under parent (invalid: the root level) at position (-1: last).
    QModelIndex fldExprNodeAdd(const QModelIndex& parent, int fieldIdx, const KyString& op,
                               const KyString& value, int position = -1);
    QModelIndex unaryExprNodeAdd(const QModelIndex& parent, const KyString& op, int position = -1);
    QModelIndex scopeExprNodeAdd(const QModelIndex& parent, int position = -1);

    // Cell edits; each returns whether the row changed (and then sets modified).
    // A logical or unary node's operator.
    bool opIdxSet(const QModelIndex& node, int opIdx);
    // A comparison's field: a field of another editor kind resets the value.
    bool fieldIdxSet(const QModelIndex& node, int fieldIdx);
    // A comparison's operator: one of another class (comparison, list, LIKE, null)
    // resets the value.
    bool compOpIdxSet(const QModelIndex& node, int opIdx);
    // A comparison's value text; a text the field's kind cannot read raises and
    // changes nothing.
    bool valueTextSet(const QModelIndex& node, const KyString& text);

    NodeKind kindGet(const QModelIndex& node) const;
    int fieldIdxGet(const QModelIndex& node) const;
    int opIdxGet(const QModelIndex& node) const;
    // The operator's name (comparison, logical and unary nodes) and the value text.
    KyString opNameGet(const QModelIndex& node) const;
    KyString valueTextGet(const QModelIndex& node) const;
    // The description of a comparison's field; null when it has none.
    const KyDbFilterFieldInfo* fieldInfoGet(const QModelIndex& node) const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    std::unique_ptr<Node> nodeMake(int kind) const override;
    bool buildsCondition(const QModelIndex& node) const override;
    void operandBuild(const QModelIndex& node, KyDbFilterBuilder& b, KyDbFilterElement* parent,
                      unsigned slot) const override;

private:
    struct FilterNode;
    // The row at index; null for none.
    FilterNode* nodeGet(const QModelIndex& index) const;
    static FilterNode* of(Node* node);
    std::unique_ptr<FilterNode> comparisonMake(int fieldIdx, const KyString& op,
                                               const KyString& value) const;
    // The default condition: the first field, "=" and its default value.
    std::unique_ptr<FilterNode> comparisonDefaultMake() const;
    QModelIndex operandAddAfter(const QModelIndex& node, bool scope);
    QModelIndex operandPlace(const QModelIndex& node, bool scope);
    void cellChanged(const FilterNode* node, int column);
    void valueReset(FilterNode* node);

    void elementShow(const KyDbFilterElement* e, Node* parent);
    void logicalShow(const KyDbFilterElement* e, Node* parent);
    void comparisonShow(const KyDbFilterElement* e, Node* parent);
    KyVariant literalValueGet(const FilterNode& n) const;
    static bool hasCondition(const FilterNode& n);

    std::vector<KyDbFilterFieldInfo> fieldInfos_;
    QPointer<const KyImageList> images_;
};
