#pragma once
// The pane in which the user builds the data browser's tag filter: tag lookups
// (records that carry a tag), each optionally narrowed by value patterns, and free
// value lookups, joined by AND and OR, shown as rows that edit in place and turned
// into a filter that names the tag table through numbered aliases when applied.
// GUI thread only.
#include <cstdint>
#include <functional>

#include "coregui/browser/TFmeDbFilterBuilderBase.h"

class KyDbTagFilterTreeModel;
class KyI18nManagerScope;

class TFmeDbTagFilterBuilder : public TFmeDbFilterBuilderBase {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(TFmeDbTagFilterBuilder* sender)>;

    // The tag table's value and tag id columns and the prefix of its aliases.
    TFmeDbTagFilterBuilder(TComponent* owner, const KyString& valueFieldName,
                           const KyString& tagIdFieldName, const KyString& aliasPrefix,
                           QWidget* parent = nullptr);

    // Called after the user applies the rows and after reset emptied a filter.
    void onChangeSet(NotifyEvent h);

    // The tag of a new lookup: the first of all tags by full name; -1 when none is defined.
    int64_t defaultTagIdGet() const;
    QModelIndex tagIdNodeAddAfterNode(const QModelIndex& node);
    QModelIndex tagValNodeAddAfterNode(const QModelIndex& node);
    // Fills the in-place combo box with the full names of all tags, each item keeping
    // its id as decimal text; the one whose id text is current is selected.
    void lstTagNamesInit(QComboBox* box, const KyString& current) const;

    KyDbTagFilterTreeModel* modelGet() const { return model_; }

    // Components.
    KyAction* actFilterTagAdd_;
    KyAction* actFilterTagValAdd_;
    KyAction* actFilterTagValInsert_;
    QToolButton* btnTagAdd_;
    QToolButton* btnTagValueAdd_;
    QToolButton* btnTagValueInsert_;
    QToolButton* btnNodeRemove_;

protected:
    void ownActsUpdate(bool editing) override;
    QWidget* filterTree_GetInplaceEditor(QWidget* parent, const QModelIndex& index) override;
    void filterTree_CustomizeInplaceEditor(QWidget* editor, const QModelIndex& index) override;
    void filterTree_BeforeUpdateNode(QWidget* editor, const QModelIndex& index) override;

private:
    TFmeDbTagFilterBuilder(TComponent* owner, QWidget* parent, KyDbTagFilterTreeModel* model);
    void actionsInit();
    void onGuiStringsUpdate();

    KyI18nManagerScope* i18nScope_ = nullptr;
    KyDbTagFilterTreeModel* model_;
};
