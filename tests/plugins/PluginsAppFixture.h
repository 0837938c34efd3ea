#pragma once
// The device plug-ins end to end: the program itself, started in this process
// through its entry function (offscreen) with the shipped modules folder,
// against the in-process simulator on a manual clock. A test's scenario runs
// inside the program's loop once the main form shows (waiting with deadlines);
// then the main form is closed (unless the scenario ended the program), and
// the shut-down must end with status 0.
//
// Until the workspace's modules view hosts tiles, TileHost makes each
// announced module's full view with the view factory, as that view does.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <map>
#include <memory>

#include "app/TFrmMain.h"
#include "app/TrovikMain.h"
#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyReflectedClassDataSource.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/TestUtil.h"
#include "tests/coregui/GuiStateKept.h"
#include "tools/devsim/lib/KySimClock.h"
#include "tools/devsim/lib/KySimulator.h"

namespace pluginstest {

constexpr int kStartMs = 60000;  // the start-up behind the splash, on a loaded machine
constexpr int kFindMs = 15000;   // a look of the maintenance, the check and the first answers

// Makes the full view of every module the core announces, bound by the view
// factory, and frees it when the module goes. GUI thread (the core's pump).
class TileHost : public KyEventSubscriber {
public:
    TileHost() : KyEventSubscriber(TrovikEvents::FromDmNodeData::category, 0) {}
    ~TileHost() override { clear(); }

    void notify(KyEventIntf& evt) override {
        using E = TrovikEvents::FromDmNodeData;
        const KyString id = E::moduleIdOf(evt.payloadGet());
        if (evt.idGet() == E::fromDmNodeDataAdded) {
            TFrame* view = KyNodeDataViewFactory::instanceGet()->create(
                &owner_, id, KyNodeDataViewFlavour::flavourFull);
            if (auto* tile = dynamic_cast<TFmeNodeDataView*>(view)) {
                tile->resize(320, 240);  // one cell of the tile list
                tiles_[id] = tile;
            }
        } else if (evt.idGet() == E::fromDmNodeDataDestroyed) {
            auto it = tiles_.find(id);
            if (it == tiles_.end()) return;
            if (it->second) it->second->deleteLater();
            tiles_.erase(it);
        }
    }
    // The tile of the first module of that device type; null while there is none.
    TFmeNodeDataView* tileOfType(unsigned long devType) const {
        for (const auto& [id, tile] : tiles_)
            if (tile && tile->nodeDataGet() && tile->nodeDataGet()->devTypeGet() == devType)
                return tile;
        return nullptr;
    }
    // Frees every tile: the shut-down waits until no module view is left.
    void clear() {
        for (auto& [id, tile] : tiles_) delete tile.data();
        tiles_.clear();
    }

private:
    TComponent owner_;
    std::map<KyString, QPointer<TFmeNodeDataView>> tiles_;
};

class PluginsAppTest : public ::testing::Test {
protected:
    // Runs the program; once its main form shows, the scenario, then the
    // close of the main form. The program's exit status. A first start has
    // no settings (an earlier test's database path among them), no workspace
    // (its branches) and no database; otherwise the program starts again on
    // what the last run left.
    int programRun(const std::function<void()>& scenario, bool firstStart = true) {
        if (firstStart) {
            QFile::remove(TDmCore::basicSettingsPathGet().qt());
            QFile::remove(TDmCore::defaultWsPathGet().qt());
            QFile::remove(TDmCore::dataPathGet().qt());
        }
        tiles = std::make_unique<TileHost>();
        bool ran = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (ran) return;
            if (clock.elapsed() > kStartMs) {
                ADD_FAILURE() << "the main form never showed";
                ran = true;
                QCoreApplication::exit(99);
                return;
            }
            if (!FrmMain || !FrmMain->isVisible() || !DmCoreGui) return;
            ran = true;
            driver.stop();
            scenario();
            tiles->clear();
            // A scenario that ended the program itself (a signal) may have seen it go.
            if (FrmMain) FrmMain->close();
        });
        driver.start();
        const int status = trovikMain();
        tiles.reset();
        return status;
    }

    // A master on the simulator's port, as a user's new branch has one.
    KyIntfPtr<KyRpcMasterIntf> masterOn(const KyString& port) {
        auto channel = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
        KyVariant(channel).propertySet("port", sim.serverGet(port)->linkPathGet());
        auto master = KyRpcMaster::create();
        master->channelSet(channel);
        return KyIntfPtr<KyRpcMasterIntf>(master.get());
    }
    // The tile of the device type once it exists and passes ready; null after the deadline.
    template <class Tile>
    Tile* tileWait(unsigned long devType, const std::function<bool(Tile*)>& ready, int ms) {
        Tile* tile = nullptr;
        testutil::waitFor(
            [&] {
                tile = dynamic_cast<Tile*>(tiles->tileOfType(devType));
                return tile && ready(tile);
            },
            ms);
        return tile && ready(tile) ? tile : nullptr;
    }
    // The tile's action of that name, its enabled state updated; null when it has none.
    static KyAction* actionOf(TFmeModuleViewBase* tile, const char* name) {
        tile->acts_->update();
        for (KyAction* a : tile->acts_->actionsGet())
            if (a->nameGet() == name) return a;
        return nullptr;
    }
    // The widget of that class and object name inside parent; null when none.
    template <class View>
    static View* childOf(QWidget* parent, const char* name) {
        return parent ? parent->findChild<View*>(name) : nullptr;
    }
    // The text of a part ("lbl_", "val_", "unit_") of the labelled value named
    // value inside parent, as shown now.
    static QString partText(QWidget* parent, const char* value, const char* part) {
        auto* v = childOf<QWidget>(parent, value);
        auto* l = childOf<QLabel>(v, part);
        return l ? l->text() : "no " + QString(value) + "." + part;
    }
    // The tile's module's live reading; null while it has none.
    static KyIntfPtr<KyReflectedClassIntf> live(TFmeNodeDataView* tile) {
        TDmNodeData* nd = tile->nodeDataGet();
        KyReflectedClassDataSource* s = nd ? nd->liveDataSourceGet() : nullptr;
        return s ? s->objectGet() : KyIntfPtr<KyReflectedClassIntf>();
    }
    // Item index of the reading's indexed string property.
    static QString item(const KyIntfPtr<KyReflectedClassIntf>& o, const char* property, int index) {
        if (!o) return "no reading";
        const KyStringArray a = o->propertyGet(property).asStringArray();
        return index < int(a.size()) ? a[size_t(index)].qt() : QString("no item");
    }
    // Triggers the tile's action, which must be enabled.
    static void trigger(TFmeModuleViewBase* tile, const char* action) {
        KyAction* a = actionOf(tile, action);
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // The output of the sqlite3 client on the program's database.
    static QString sqliteRun(const QString& sql) {
        return testutil::sqliteClientRun(TDmCore::dataPathGet().qt(), sql);
    }
    static bool hasSqliteClient() { return !QStandardPaths::findExecutable("sqlite3").isEmpty(); }

    std::shared_ptr<KySimClock> clock = std::make_shared<KySimClock>(true);
    KySimulator sim{5, 115200, KySimPtyServer::folderDefaultGet(), clock};
    testutil::DlgResponder responder;
    std::unique_ptr<TileHost> tiles;
};

}  // namespace pluginstest
