#pragma once
// The rows of the tag filter pane: tag lookups (records that carry a tag), each with
// its value lookups (and whose value of that tag is LIKE a pattern) as children, and
// free value lookups, joined by AND and OR on alternating levels. A filter made from
// the rows names the tag table once per tag lookup through a numbered alias (t1,
// t2, ...); value lookups use the alias of their tag, or of the tag before them.
// GUI thread only.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "coregui/browser/KyDbFilterRowsModel.h"
#include "kycore/KyString.h"
#include "kycore_gui/KyImageList.h"

class KyDbFilterBuilder;
class KyDbFilterElement;

class KyDbTagFilterTreeModel : public KyDbFilterRowsModel {
    Q_OBJECT
public:
    enum NodeKind { kindTag = 0, kindValue = 1, kindLogical = logicalKind };
    static constexpr int KindRole = Qt::UserRole + 1;
    // A tag node's id as decimal text.
    static constexpr int TagIdRole = Qt::UserRole + 3;

    // The field names of the tag table and the prefix of its aliases.
    KyDbTagFilterTreeModel(const KyString& valueFieldName, const KyString& tagIdFieldName,
                           const KyString& aliasPrefix, QObject* parent = nullptr);
    ~KyDbTagFilterTreeModel() override;

    // A tag's full name by id; raises for an unknown id.
    using TagNameGet = std::function<KyString(uint64_t id)>;
    void tagNameGetSet(TagNameGet f) { tagNameGet_ = std::move(f); }
    // The node icons "filterTagNode", "filterTagValue" and "filterRelation" come from here.
    void imagesSet(const KyImageList* images) { images_ = images; }

    // Shows only filters of the pane's shapes; on any other one raises with the rows
    // made before the error left in place.
    void rowsBuild(const KyDbFilterBuilder& filter) override;
    // Numbers the aliases from 1 on each build.
    void filterBuild(KyDbFilterBuilder& filter) const override;

    // Row makers: a node under parent (invalid: the root level) at position (-1: last).
    QModelIndex tagIdNodeAdd(const QModelIndex& parent, uint64_t tagId, int position = -1);
    QModelIndex tagValNodeAdd(const QModelIndex& parent, const KyString& pattern,
                              int position = -1);

    // The pane's commands on the node at index (invalid: none); each returns the new
    // node, or an invalid index when nothing was added, and sets modified when one was.
    QModelIndex tagIdNodeAddAfterNode(const QModelIndex& node, uint64_t tagId);
    QModelIndex tagValNodeAddAfterNode(const QModelIndex& node);
    // An empty value lookup as the last child of a tag node on the root level.
    QModelIndex tagValNodeInsert(const QModelIndex& tag);

    // Cell edits; each returns whether the row changed (and then sets modified).
    bool opIdxSet(const QModelIndex& node, int opIdx);
    bool tagIdSet(const QModelIndex& node, uint64_t tagId);
    bool patternSet(const QModelIndex& node, const KyString& pattern);

    NodeKind kindGet(const QModelIndex& node) const;
    int opIdxGet(const QModelIndex& node) const;
    uint64_t tagIdGet(const QModelIndex& node) const;
    KyString patternGet(const QModelIndex& node) const;
    // 0 for the root level, 1 for the children of a tag node; -1 for no node.
    int levelGet(const QModelIndex& node) const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Tells the views that texts shown in the language changed.
    void languageChanged();

protected:
    std::unique_ptr<Node> nodeMake(int kind) const override;
    void operandBuild(const QModelIndex& node, KyDbFilterBuilder& b, KyDbFilterElement* parent,
                      unsigned slot) const override;

private:
    struct TagNode;
    // The row at index; null for none.
    TagNode* nodeGet(const QModelIndex& index) const;
    static TagNode* of(Node* node);
    QModelIndex operandAddAfter(const QModelIndex& node, std::unique_ptr<Node> operand);
    void cellChanged(const TagNode* node);
    std::unique_ptr<TagNode> tagNodeMake(uint64_t tagId) const;
    KyString tagNameGet(uint64_t tagId) const;

    // The field name with a new alias (or the current one; a new one when none is yet).
    KyString fullFieldNameGet(const KyString& fieldName, bool newAlias) const;

    void elementShow(const KyDbFilterElement* e, Node* parent);
    void scopeShow(const KyDbFilterElement* e, Node* parent);
    void logicalShow(const KyDbFilterElement* e, Node* parent);
    void comparisonShow(const KyDbFilterElement* e, Node* parent);

    KyString valueFieldName_;
    KyString tagIdFieldName_;
    KyString aliasPrefix_;
    // The number of the alias last used; counts only while filterBuild runs.
    mutable unsigned aliasCounter_ = 0;
    // Where rowsBuild stands: in a scope of one tag lookup, after its tag id, with its
    // values scope expected or being shown, and the tag node the values go under.
    bool inTagScope_ = false;
    bool tagIdSeen_ = false;
    bool inValuesScope_ = false;
    bool valuesShowing_ = false;
    TagNode* currentTagNode_ = nullptr;
    TagNameGet tagNameGet_;
    QPointer<const KyImageList> images_;
};
