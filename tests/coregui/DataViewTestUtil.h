#pragma once
// Pieces of the data-source view tests: a live object, and a data view as the
// plug-ins build them (labelled values bound to one indexed property each,
// forwarding the source and the layout to them).
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeLabelledValueView.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "kycore_gui/KyControl.h"
#include "tests/common/TestDataObject.h"

namespace coreguitest {

inline KyIntfPtr<KyReflectedClassIntf> liveMake(const KyVariant& level,
                                                const KyStringArray& multi) {
    return testutil::TestDataObject::make("TestLive", {{"level", level}, {"tAstrMulti", multi}});
}

// The GUI core with the shipped styles, as the program loads them, and no plug-ins:
// the screens look as a user sees them.
struct StyledGui {
    StyledGui() {
        TDmCoreGui::modulesPathOverride(noModules.path());
        TDmCoreGui::platformStyleLoad("winTabletBlue");
        gui = std::make_unique<TDmCoreGui>();
    }
    ~StyledGui() {
        gui.reset();
        TDmCoreGui::platformStyleReset();
        TDmCoreGui::modulesPathOverride({});
    }
    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
};

class TestDataView : public TFmeDataSourceView {
public:
    // One labelled value per property, its label, value on item 0, unit on item 1.
    TestDataView(TComponent* owner, const KyString& name,
                 const std::vector<std::pair<const char*, const char*>>& values)
        : TFmeDataSourceView(owner) {
        nameSet(name);
        auto* col = new QVBoxLayout(rArea_);
        col->setContentsMargins(2, 2, 2, 2);
        for (auto [label, property] : values) {
            auto* v = new TFmeLabelledValueView(this);
            v->lbl_->setText(label);
            KyControl::tagStringSet(v->val_, KyString(property) + "[0]");
            KyControl::tagStringSet(v->unit_, KyString(property) + "[1]");
            v->linksAutoCreate();
            v->parentSet(rArea_);
            col->addWidget(v);
            values_.push_back(v);
        }
        resize(252, int(values.size()) * 40 + 4);
    }
    void sourceSet(KyReflectedClassDataSource* source) override {
        TFmeDataSourceView::sourceSet(source);
        for (auto* v : values_) v->sourceSet(source);
    }
    void doLayoutSave(const KyIntfPtr<KyStreamIntf>& stream) const override {
        TFmeDataSourceView::doLayoutSave(stream);
        for (auto* v : values_) v->doLayoutSave(stream);
    }
    void doLayoutLoad(const KyIntfPtr<KyStreamIntf>& stream) override {
        TFmeDataSourceView::doLayoutLoad(stream);
        for (auto* v : values_) v->doLayoutLoad(stream);
    }
    // The link of the labelled value showing that property.
    KyReflectedClassPropertyLink* linkOf(const KyString& property) const {
        for (auto* v : values_)
            if (auto* l = v->linkFind(property)) return l;
        return nullptr;
    }

    std::vector<TFmeLabelledValueView*> values_;
};

}  // namespace coreguitest
