#pragma once
// Shared pieces of the tile and interactive-menu tests: views with a fixed id
// that record what the pane runs and choose the spans they take, a recorder
// of "moduleView" events, and a dispatcher drain for tests without a core.
#include <QTemporaryDir>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeModuleViewPane.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"

namespace coreguitest {

// A plain base view.
class TestBaseView : public TFmeModuleViewBase {
public:
    explicit TestBaseView(TComponent* owner = nullptr, const KyString& id = "base")
        : TFmeModuleViewBase(owner), id_(id) {}
    const KyString& idGet() const override { return id_; }

private:
    KyString id_;
};

// A tile that logs the mode operations the pane runs, may refuse a mode
// change, and supports the spans it is given besides 1.
class TestPane : public TFmeModuleViewPane {
public:
    explicit TestPane(const KyString& id, TComponent* owner = nullptr)
        : TFmeModuleViewPane(owner), id_(id) {
        setObjectName(id.qt() + "_view");
    }
    const KyString& idGet() const override { return id_; }

    bool viewModeChange(Mode oldMode, Mode newMode) override {
        return !refuse && TFmeModuleViewPane::viewModeChange(oldMode, newMode);
    }
    void layoutModeStart() override {
        log.push_back("layoutModeStart");
        Base::layoutModeStart();
    }
    void layoutModeStop() override {
        log.push_back("layoutModeStop");
        Base::layoutModeStop();
    }
    void linkingModeStart() override {
        log.push_back("linkingModeStart");
        Base::linkingModeStart();
    }
    void linkingModeStop() override {
        log.push_back("linkingModeStop");
        Base::linkingModeStop();
    }
    bool isSpanWsupported(long span, bool doThrow) const override {
        return widths.count(span) || Base::isSpanWsupported(span, doThrow);
    }
    bool isSpanHsupported(long span, bool doThrow) const override {
        return heights.count(span) || Base::isSpanHsupported(span, doThrow);
    }

    std::vector<std::string> log;
    bool refuse = false;
    std::set<long> widths;
    std::set<long> heights;

private:
    using Base = TFmeModuleViewPane;
    KyString id_;
};

// Records the "moduleView" events delivered to it.
class ModuleViewRecorder : public KyEventSubscriber {
public:
    struct Entry {
        uint32_t id;
        KyVariant payload;
    };
    ModuleViewRecorder() : KyEventSubscriber(TrovikEvents::ModuleView::category, 1000) {}
    void notify(KyEventIntf& evt) override { entries.push_back({evt.idGet(), evt.payloadGet()}); }
    std::vector<Entry> of(uint32_t id) const {
        std::vector<Entry> out;
        for (const auto& e : entries)
            if (e.id == id) out.push_back(e);
        return out;
    }
    std::vector<Entry> entries;
};

// Delivers every pending event of the dispatcher (no core in these tests).
inline void dispatchAll() {
    for (int i = 0; i < 10000 && KyEventDispatcher::process(); ++i) {
    }
}

// A GUI core without plug-ins: the image lists and the shipped styles.
inline std::unique_ptr<TDmCoreGui> guiCoreMake(const QTemporaryDir& noModules) {
    TDmCoreGui::modulesPathOverride(noModules.path());
    return std::make_unique<TDmCoreGui>();
}

}  // namespace coreguitest
