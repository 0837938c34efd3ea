#pragma once
// Test modules on the GUI bases. TstNodeDataGui saves as a meter does: the
// prompt's reading (objectToSave_) when set, else the live one, into
// "illuminance" with its tags, "appliance_id" among them; a save can be made
// to fail once its row is written. The hyper-module
// types "T" and "U" (registered in that order) take a parameters pane whose
// one value the module keeps; a pane can be made to fail.
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TDmHyperModuleGui.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "db/TFDMemTable.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "tests/coregui/GuiStateKept.h"

namespace coreguitest {

constexpr unsigned long kTstDevType = 91500;  // a fake node's type
constexpr unsigned long kRm5kDevType = 10;    // the simulator's RM-05-K

class TstNodeDataGui : public TDmNodeDataGui {
public:
    TstNodeDataGui(TComponent* owner, const KyString& id, unsigned long devType,
                   unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node)
        : TDmNodeDataGui(owner, id, devType, state, node),
          live_(new KyReflectedClassContainerDataSource(this, "RM5K_Data", node->metaGet())) {}
    static TDmNodeData* create(TComponent* owner, const KyString& id, unsigned long devType,
                               unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new TstNodeDataGui(owner, id, devType, state, node);
    }

    KyString dtableNameGet() const override { return "illuminance"; }
    bool canSave() const override { return true; }
    KyReflectedClassDataSource* liveDataSourceGet() override { return live_; }
    void doLocalTagsPrepare() override {
        TDmCore::localTagAppendOrSet(tblTags_, "appliance_id", idEssentialGet(), false, true);
    }
    void doSave(int64_t sessionId, TFDDataSet* tags) override {
        ++saves;
        const auto obj = objectToSave_.isEmpty() ? live_->objectGet()
                                                 : objectToSave_.asIntf<KyReflectedClassIntf>();
        savedIds.push_back(DmCore->dataObjectSave(sessionId, obj, tags, dtableNameGet()));
        if (saveFault == SaveFault::framework) throw KyException("The test save failed");
        if (saveFault == SaveFault::other) throw std::runtime_error("The test save failed");
    }
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override {
        using TrovikEvents::FromDevice;
        if (!custom && response.isCollection() && response.count() == 2 &&
            FromDevice::isOk(response)) {
            const auto obj = FromDevice::valueOf(response).asIntf<KyReflectedClassIntf>();
            if (obj && obj->classInfoGet().nameGet() == "RM5K_Data") {
                live_->objectSet(obj);
                return true;
            }
        }
        return TDmNodeData::tryInterpretDataResponse(request, response, custom);
    }
    const KyVariant& objectToSaveGet() const { return objectToSave_; }

    // What a save throws after writing its row: nothing, the framework's
    // error, or an error of another kind.
    enum class SaveFault { none, framework, other };

    KyReflectedClassContainerDataSource* live_;
    SaveFault saveFault = SaveFault::none;
    int saves = 0;
    std::vector<int64_t> savedIds;
};

class TstHyperModuleGui : public TDmHyperModuleGui {
public:
    TstHyperModuleGui(const KyString& type, const KyString& name) : TDmHyperModuleGui(name) {
        type_ = type;
        dtable_ = "sessions";
        ++alive;
    }
    ~TstHyperModuleGui() override { --alive; }
    static TDmHyperModule* createT(const KyString& name) {
        return new TstHyperModuleGui("T", name);
    }
    static TDmHyperModule* createU(const KyString& name) {
        return new TstHyperModuleGui("U", name);
    }
    void dataView() override {}
    bool doActiveSet(bool) override { return true; }
    void onNameSet() override {}

    KyString paneValue;
    int paneWrites = 0;
    static inline int alive = 0;  // GUI thread only
};

// The parameters pane of both types: one text the module keeps.
class TstConfigPane : public TFmeHyperModuleConfigPane {
public:
    explicit TstConfigPane(TComponent* owner) : TFmeHyperModuleConfigPane(owner) {
        auto* box = new QVBoxLayout(this);
        ed_ = new QLineEdit(this);
        ed_->setObjectName("edValue_");
        box->addWidget(ed_);
        box->addStretch(1);
    }
    static TFrame* create(TComponent* owner) { return new TstConfigPane(owner); }
    void controlsToModule(TDmHyperModule* hm) override {
        if (fail) throw KyException("The test pane failed");
        auto* m = dynamic_cast<TstHyperModuleGui*>(hm);
        m->paneValue = ed_->text();
        ++m->paneWrites;
    }
    void moduleToControls(TDmHyperModule* hm) override {
        ed_->setText(dynamic_cast<TstHyperModuleGui*>(hm)->paneValue.qt());
    }
    static inline bool fail = false;  // GUI thread only
    QLineEdit* ed_;
};

// For the test that calls it: the test main gives the factories back as they
// were (GuiStateKept.h).
inline void tstTypesRegister() {
    KyNodeDataFactory::registerDmNodeData(kTstDevType, &TstNodeDataGui::create);
    KyNodeDataFactory::registerDmNodeData(kRm5kDevType, &TstNodeDataGui::create);
    KyHyperModuleFactory::moduleRegister("T", &TstHyperModuleGui::createT);
    KyHyperModuleFactory::moduleRegister("U", &TstHyperModuleGui::createU);
    KyHyperModuleViewFactory::instanceGet()->configRegister("T", &TstConfigPane::create);
    KyHyperModuleViewFactory::instanceGet()->configRegister("U", &TstConfigPane::create);
}

}  // namespace coreguitest
