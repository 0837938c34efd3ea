// The VUN-01 tile's file tree with a full hub: building it from a listing of
// 5,000 recordings, and "Select all" with the request-5 payload it makes
// (every path and name in tree order). Goal: each under 200 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "plugins/vun01_plg/views/TFmeVunFileSystemStructView.h"
#include "bench/BenchMain.h"

namespace {

constexpr int kRecordings = 5000;

// A year of months of days, a few recordings a day, as the hub lists them.
KyVariant listingMake(int n) {
    std::vector<KyVariant> months;
    int i = 0;
    for (int mo = 1; i < n; ++mo) {
        std::vector<KyVariant> days;
        for (int d = 1; d <= 28 && i < n; ++d) {
            std::vector<KyVariant> files;
            for (int k = 0; k < 8 && i < n; ++k, ++i) {
                const KyString name = KyString::format("2024-%02d-%02d %02d:00:00", mo, d, 8 + k);
                files.push_back(KyVariant::collection(
                    {KyString::format("/rec/2024/%02d/%02d/%02d0000.vrd", mo, d, 8 + k), name,
                     uint32_t(1000 + i)}));
            }
            days.push_back(KyVariant::collection(
                {KyString::format("2024-%02d-%02d", mo, d), KyVariant(files)}));
        }
        months.push_back(
            KyVariant::collection({KyString::format("2024-%02d", mo), KyVariant(days)}));
    }
    return KyVariant(std::vector<KyVariant>{KyVariant::collection({"2024", KyVariant(months)})});
}

void vunTreeBuild(benchmark::State& state) {
    const KyVariant listing = listingMake(kRecordings);
    TFmeVunFileSystemStructView view;
    view.readOnlySet(false);
    view.show();
    for (auto _ : state) view.fileListSet(listing);
    state.counters["files"] = kRecordings;
}
BENCHMARK(vunTreeBuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void vunSelectAll(benchmark::State& state) {
    TFmeVunFileSystemStructView view;
    view.readOnlySet(false);
    view.fileListSet(listingMake(kRecordings));
    view.show();
    size_t sent = 0;
    // What the tile's handler posts as toDmNodeDataDownloadListSet.
    view.onSelectionChange = [&] {
        const KyVariant request = KyVariant::collection(
            {KyVariant(view.selectedPathsGet()), KyVariant(view.selectedNamesGet())});
        sent = request.item(0).count();
    };
    for (auto _ : state) {
        view.allCheckedSet(true);
        state.PauseTiming();
        view.allCheckedSet(false);
        state.ResumeTiming();
    }
    if (sent != 0) state.SkipWithError("the last request is the unchecking's");
    state.counters["files"] = kRecordings;
}
BENCHMARK(vunSelectAll)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv);
}
