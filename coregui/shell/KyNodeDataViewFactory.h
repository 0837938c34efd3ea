#pragma once
// The process-wide table of node-data view creators by device type: device
// plug-ins register their views, and the modules view asks for a view of a
// node. GUI thread only.
#include <map>

#include "core/workspace/KyCreatorFilter.h"
#include "coregui/shell/KyNodeDataViewFactoryNode.h"
#include "kycore/KyString.h"

class KyVariant;

class KyNodeDataViewFactory {
public:
    static KyNodeDataViewFactory* instanceGet();

    // The type's three creators replace whatever it had.
    void registerView(unsigned long devType, KyFrameCreator full, KyFrameCreator micro,
                      KyFrameCreator reserved);
    // One type number, or a collection of them.
    void registerView(const KyVariant& devTypes, KyFrameCreator full, KyFrameCreator micro,
                      KyFrameCreator reserved);
    // Forgets every creator that `gone` picks (its plug-in closes), and a
    // type left with none.
    void creatorsUnregister(const KyCreatorFilter& gone);
    // The registered creators of a type, or null.
    const KyNodeDataViewFactoryNode* nodeGet(unsigned long devType) const;

    // A new view of that flavour for the node's module, owned by `owner`:
    // the full and micro views come bound and translated, the reserved one as
    // its creator made it. Null when the core holds no module of that id, the
    // type or flavour has no creator, or the creator gives none. A failure
    // after the frame exists destroys it before the exception goes on.
    TFrame* create(TComponent* owner, const KyString& nodeId, KyNodeDataViewFlavour flavour);

private:
    std::map<unsigned long, KyNodeDataViewFactoryNode> nodes_;
};
