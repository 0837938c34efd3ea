#pragma once
// The GUI-side base of hyper modules: editing through the hyper-module dialog
// and removal after a question. It owns the module's image lists (with the
// active and inactive pictures its view shows). The plug-in implements
// dataView, doActiveSet and onNameSet. GUI thread only.
#include "core/workspace/TDmHyperModule.h"

class KyImageList;
class TDlgBase;

class TDmHyperModuleGui : public TDmHyperModule {
    Q_OBJECT
public:
    explicit TDmHyperModuleGui(const KyString& name);

    // Opens this module's hyper-module dialog.
    void edit() override;
    // Asks, then removes the module.
    void removeWithPrompt();

    // OK: the new name (refused when another module of the type has it), then
    // the tags and the pane's values.
    void onHmEditPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);
    void onModuleDeletePromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload);

    KyImageList* imgsSmall_ = nullptr;
    KyImageList* imgsMed_ = nullptr;
    KyImageList* imgsBig_ = nullptr;
};
