#pragma once
// The save dialog of a node-data module: the tags the saved reading gets, in
// a tags editor, and the reading shown when the dialog opened, which its own
// save stores. Owned by its module and reused. GUI thread only.
#include "kycore_gui/TDlgBase.h"

class QGroupBox;
class TDmNodeData;
class TFmeTagsEditor;

class TDlgNodeDataSave : public TDlgBase {
    Q_OBJECT
public:
    explicit TDlgNodeDataSave(TComponent* owner = nullptr);

    // The owner's dialog, made there once; unless it is open, its tags editor
    // is emptied and set to the tags of dtable (the caller fills the rows).
    static TDlgNodeDataSave* create(TComponent* owner, const KyString& dtable);

    void i18nInit() override;
    // The caption of a save, in the language of the moment: the dialog outlives a change of
    // language, and callers that edit other tags with it set their own.
    void captionDefaultSet();

    // The module that owns the dialog; null when the owner is none.
    TDmNodeData* nodeDataGet() const { return nodeData_; }
    // The reading to save on OK (empty: the module's live one).
    void snapshotSet(const KyVariant& obj) { snapshot_ = obj; }
    const KyVariant& snapshotGet() const { return snapshot_; }

    QGroupBox* gbxTags_ = nullptr;
    TFmeTagsEditor* tagsEditor_ = nullptr;

private:
    TDmNodeData* nodeData_ = nullptr;
    KyVariant snapshot_;
};
