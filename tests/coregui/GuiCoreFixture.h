#pragma once
// The GUI core over a core with its database open on a fresh file, a
// responder that answers the dialogs, and the test module types: node-data
// modules of TstNodeDataGui and the hyper-module types "T" and "U" with a
// parameters pane.
#include <QTemporaryDir>
#include <memory>

#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDTable.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreDbFixture.h"
#include "tests/coregui/TstModulesGui.h"

namespace coreguitest {

class GuiCoreTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        tstTypesRegister();
    }
    void TearDown() override {
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreDbTest::TearDown();
        while (KyEventDispatcher::process()) {
        }
    }
    void drain() { ASSERT_TRUE(testutil::guiDrain(*core)); }

    // More tag definitions, as a user's database may hold them.
    void tagsDefine(std::initializer_list<std::pair<const char*, const char*>> tags) {
        for (auto [name, full] : tags)
            exec(KyString::format("INSERT INTO tags (name, full_name) VALUES ('%s', '%s')", name,
                                  full));
        core->tblTags_->Close();
        core->tblTags_->Open();
    }
    int64_t tagId(const KyString& name) { return core->tagIdByNameGet(name); }
    // The full names of the tags not in the list of ids, as the database orders them.
    KyStringArray fullNamesNotIn(const KyString& ids) {
        KyStringArray out;
        const KyString all =
            scalar(
                "SELECT group_concat(full_name, '|') FROM (SELECT full_name "
                "FROM tags WHERE id NOT IN (" +
                (ids.isEmpty() ? KyString("-1") : ids) + ") ORDER BY full_name, id)")
                .asString();
        return KyStringArray::split(all, "|");
    }

    QTemporaryDir noModules;
    testutil::DlgResponder responder;
    std::unique_ptr<TDmCoreGui> gui;
};

}  // namespace coreguitest
