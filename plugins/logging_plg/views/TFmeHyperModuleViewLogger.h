#pragma once
// The logger's tile: the micro views of the linked meters, one under the
// other in link order, a Configure action while the logger is inactive, and
// vertical spans of one, two or all rows. GUI thread only.
#include <map>

#include "coregui/views/TFmeHyperModuleView.h"

class KyAction;

class TFmeHyperModuleViewLogger : public TFmeHyperModuleView {
    Q_OBJECT
public:
    explicit TFmeHyperModuleViewLogger(TComponent* owner = nullptr);
    ~TFmeHyperModuleViewLogger() override;
    static TFrame* create(TComponent* owner);

    // 1, 2 and all rows; any other span throws with doThrow.
    bool isSpanHsupported(long span, bool doThrow) const override;
    // A linked node adds its micro view (when its type has one) under the
    // others; an unlinked one takes its view away.
    void onNodeDataLinked(const KyString& nodeId, bool linked) override;
    // Also called when the tile is bound: the links the logger already has
    // (loaded with the workspace) get their views then.
    void onActiveSet(bool active) override;

    // The action's texts in the plug-in's translations, after the tile's own.
    void onI18nStringsUpdate(QObject* sender) override;
    void actModuleConfigure_Execute(KyAction* sender);
    void actModuleConfigure_Update(KyAction* sender);

    KyAction* actModuleConfigure_ = nullptr;
    // The micro views by the hash of their node id; owned by the tile.
    std::map<uint64_t, TFrame*> microViews;

private:
    void actionTextsApply();
    void microViewAdd(const KyString& nodeId);
    void microViewRemove(const KyString& nodeId);
};
