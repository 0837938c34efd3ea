#pragma once
// A core with its database open for the module tests, node announcements as
// the core script's workspace posts them, and a recorder of the categories
// a test names.
#include <memory>

#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDConnection.h"
#include "kycore/KyEventDispatcher.h"
#include "tests/core/CoreFakeNode.h"
#include "tests/core/CoreTestUtil.h"

namespace coretest {

class CoreModulesTest : public CoreTest {
protected:
    explicit CoreModulesTest(const KyString& recorded) : recorded_(recorded) {}
    void SetUp() override {
        CoreTest::SetUp();
        core_ = std::make_unique<TDmCore>();
        core_->settingsLoad();
        core_->dbInit({});
        ASSERT_TRUE(core_->conn_->Connected());
    }
    void TearDown() override {
        recorder_.reset();
        core_.reset();
        // The modules' last responses must not reach the next case.
        while (KyEventDispatcher::process()) {
        }
    }
    void drain() { ASSERT_TRUE(testutil::pumpDrain(*core_)); }
    void nodeEventPost(uint32_t id, const KyString& nodeId, const KyVariant& node = {}) {
        using TrovikEvents::WorkspaceNode;
        KyEventDispatcher::eventPost(WorkspaceNode::category, id,
                                     WorkspaceNode::payload("ws", "Branch 1", nodeId, node));
    }
    // A module through the core, as a node announcement makes it.
    template <class M = TDmNodeData>
    M* added(const KyString& id, unsigned long devType, unsigned long state) {
        nodeEventPost(TrovikEvents::WorkspaceNode::workspaceNodeAdded, id,
                      nodeMake(id, devType, state));
        drain();
        return dynamic_cast<M*>(core_->nodeDataGet(id));
    }
    EventRecorder& rec() {
        if (!recorder_) recorder_ = std::make_unique<EventRecorder>(recorded_);
        return *recorder_;
    }
    std::vector<KyVariant> payloadsOf(const KyString& category, uint32_t id) const {
        std::vector<KyVariant> r;
        for (const auto& e : recorder_->entries)
            if (e.category == category && e.id == id) r.push_back(e.payload);
        return r;
    }
    std::unique_ptr<TDmCore> core_;
    std::unique_ptr<EventRecorder> recorder_;

private:
    KyString recorded_;
};

}  // namespace coretest
