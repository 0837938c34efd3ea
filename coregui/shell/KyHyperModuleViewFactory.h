#pragma once
// The process-wide tables of hyper-module view and parameters-pane creators
// by type name: plug-ins register them, the modules view and the hyper-module
// dialog ask for frames. GUI thread only.
#include <map>

#include "core/workspace/KyCreatorFilter.h"
#include "coregui/shell/KyNodeDataViewFactoryNode.h"
#include "kycore/KyString.h"

class KyHyperModuleViewFactory {
public:
    static KyHyperModuleViewFactory* instanceGet();

    // Inserts, or replaces the creator of a type.
    void viewRegister(const KyString& type, KyFrameCreator creator);
    void configRegister(const KyString& type, KyFrameCreator creator);
    // Forgets every view and pane creator that `gone` picks (its plug-in closes).
    void creatorsUnregister(const KyCreatorFilter& gone);

    // A new view of the hyper module, bound and translated, owned by `owner`;
    // null when the core holds no module of that id or its type has no view.
    // A failure after the frame exists destroys it before the exception goes on.
    TFrame* create(TComponent* owner, const KyString& hmId);
    // A new parameters pane of the type, translated, unbound; null when the
    // type has no pane.
    TFrame* configPaneCreate(TComponent* owner, const KyString& type);

private:
    // Types in the current locale's order.
    struct Less {
        bool operator()(const KyString& a, const KyString& b) const { return a.compare(b) < 0; }
    };
    std::map<KyString, KyFrameCreator, Less> views_;
    std::map<KyString, KyFrameCreator, Less> panes_;
};
