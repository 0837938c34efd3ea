// The tile list with 200 tiles, each hosting a 320 by 240 view as the modules
// view hosts its tiles: fitting the grid after a resize, and applying a text
// filter that asks each tile's id. Goal: each under 5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "kycore_gui/KyControl.h"
#include "widgets/KyTileList.h"
#include "bench/BenchMain.h"

namespace {

constexpr int kTiles = 200;

struct Fixture {
    Fixture() {
        list.resize(1000, 800);
        list.onLoadTileSet([](const KyTile& t, QWidget* host) {
            auto* view = qobject_cast<QWidget*>(t.view.data());
            auto* lay = new QVBoxLayout(host);
            lay->setContentsMargins(0, 0, 0, 0);
            KyControl::parentSet(view, host);
            lay->addWidget(view);
            view->show();
        });
        list.onUnloadTileSet([](const KyTile& t, QWidget*) {
            auto* view = qobject_cast<QWidget*>(t.view.data());
            view->hide();
            KyControl::parentSet(view, nullptr);
        });
        KyTileListModel* m = list.modelGet();
        m->filterSet([](const KyTile& t, const KyString& text) {
            return t.dataString.toUpper().contains(text.toUpper());
        });
        m->beginUpdate();
        for (int i = 0; i < kTiles; ++i) {
            views.push_back(std::make_unique<QFrame>(KyControl::parkingGet()));
            views.back()->resize(320, 240);
            m->tileAdd(KyString::format("Device_%d", i), views.back().get());
        }
        const QSize fit = list.fitGet();
        m->gridSet(fit.width(), fit.height());
        m->endUpdate();
        list.show();
        QCoreApplication::processEvents();
    }
    ~Fixture() {
        list.modelGet()->beginUpdate();
        while (list.modelGet()->countGet()) list.modelGet()->tileRemove(0);
        list.modelGet()->endUpdate();
    }
    // Resize, then fit as the modules view does when the resize comes back.
    void fit(QSize size) {
        list.resize(size);
        const QSize f = list.fitGet();
        list.modelGet()->gridSet(f.width(), f.height());
        list.modelGet()->pageSet(0);
    }
    std::vector<std::unique_ptr<QFrame>> views;
    KyTileList list;
};

void fitAfterResize(benchmark::State& state) {
    Fixture f;
    bool wide = false;
    for (auto _ : state) {
        f.fit(wide ? QSize(1700, 1000) : QSize(1000, 800));
        wide = !wide;
    }
    state.counters["columns"] = f.list.modelGet()->columnsGet();
}
BENCHMARK(fitAfterResize)->Unit(benchmark::kMillisecond);

void textFilterApply(benchmark::State& state) {
    Fixture f;
    bool narrow = false;
    for (auto _ : state) {
        // Every other pass hides 89 of the tiles, then shows them all again.
        f.list.modelGet()->filterApply(narrow ? "device_1" : "device");
        narrow = !narrow;
    }
}
BENCHMARK(textFilterApply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
