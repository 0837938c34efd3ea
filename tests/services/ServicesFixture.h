#pragma once
// The fixture of the service checks: a core made, loaded and opened as the
// program does it (DmCore), the events of the categories a check names, and
// local tag tables as the modules keep them. Each check is one row: the line
// it checks and the calls a caller makes.
#include <functional>
#include <memory>

#include "core/app/TDmCore.h"
#include "db/TFDConnection.h"
#include "db/TFDMemTable.h"
#include "kycore/KyEventDispatcher.h"
#include "tests/core/CoreTestUtil.h"

namespace servicestest {

using coretest::EventRecorder;

class ServicesTest : public coretest::CoreTest {
protected:
    struct Row {
        const char* line;  // the service line, shortened
        std::function<void()> check;
    };

    void TearDown() override { coreClose(); }

    // The core as the program has it at start: made, settings loaded, the
    // database of the settings opened.
    void coreOpen() {
        core = std::make_unique<TDmCore>();
        core->settingsLoad();
        core->dbInit({});
        ASSERT_TRUE(core->conn_->Connected());
        drain();
    }
    void coreClose() {
        core.reset();
        drain();
    }
    // Delivers what is pending (through the pump while there is a core).
    void drain() {
        if (!core) {
            while (KyEventDispatcher::process()) {
            }
            return;
        }
        ASSERT_TRUE(testutil::pumpDrain(*core));
    }
    // Each row on an open core; a row may close or replace it.
    void rowsRun(const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.line);
            if (!core) coreOpen();
            r.check();
            drain();
        }
    }

    KyVariant scalar(const KyString& sql) { return core->conn_->ExecSQLScalar(sql); }
    void exec(const KyString& sql) { core->conn_->ExecSQL(sql); }

    static std::unique_ptr<TFDMemTable> localTagsMake() {
        auto t = std::make_unique<TFDMemTable>();
        t->fieldDefAdd("tag_id", ftLargeint);
        t->fieldDefAdd("locked", ftBoolean);
        t->fieldDefAdd("tag_value", ftWideMemo);
        t->Open();
        return t;
    }

    std::unique_ptr<TDmCore> core;
};

}  // namespace servicestest
