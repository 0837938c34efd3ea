// Filter speed: rendering a 50-condition tree to SQL with bound values (goal:
// 500,000 trees/s) and as its criteria text (goal: 100,000 trees/s), and reading a
// 200-character criteria text into a tree (goal: 100,000 texts/s). Each prints its
// rate over its goal (vs_goal, 1 or more meets it).
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterField.h"
#include "core/data/KyDbFilterLiteral.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/data/KyDbFilterSql.h"

namespace {
// Runs body once per iteration and shows the rate over the goal (items per second).
template <class Body>
void goalRun(benchmark::State& state, double goal, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(state.iterations());
    state.counters["vs_goal"] = double(state.iterations()) / took.count() / goal;
}

// ((c1 AND c2) OR c3) AND ... : 50 comparisons of every value kind, as the panes build them.
void treeBuild(KyDbFilterBuilder& b) {
    const char* ops[] = {"=", "<>", ">=", "LIKE", "IN", "IS"};
    for (int i = 0; i < 50; ++i) {
        KyDbFilterElement* parent = nullptr;
        if (i > 0) parent = b.opBinaryCreate(i % 3 ? "AND" : "OR", nullptr, true, 0);
        const char* op = ops[i % 6];
        auto* c = b.opBinaryCreate(op, parent, false, 1);
        b.fieldCreate(KyString::format("[d].[col%d]", i % 8), c, 0);
        KyVariant v;
        switch (i % 6) {
            case 0:
                v = KyVariant((long long)i * 1000003);
                break;
            case 1:
                v = KyVariant(i + 0.5);
                break;
            case 2:
                v = KyVariant("2024-03-01 12:00:00.000");
                break;
            case 3:
                v = KyVariant("it's%");
                break;
            case 4:
                v = KyVariant::collection({1, 2, 3});
                break;
            case 5:
                break;
        }
        b.literalCreate(v, c, 1);
    }
}

void BM_FilterSqlRender50(benchmark::State& state) {
    KyDbFilterBuilder b;
    treeBuild(b);
    KyStringArray cols;
    for (int i = 0; i < 8; ++i) cols.push_back(KyString::format("col%d", i));
    KyDbFilterSqlNames names;
    names.aliasAdd("d", cols);
    goalRun(state, 500000, [&] {
        KyDbFilterSql sql;
        auto cond = sql.conditionAdd(b, names);
        benchmark::DoNotOptimize(cond);
        benchmark::DoNotOptimize(sql.paramValuesGet().data());
    });
    state.SetLabel("trees/s, goal 500000");
}
BENCHMARK(BM_FilterSqlRender50);

void BM_FilterCriteriaText50(benchmark::State& state) {
    KyDbFilterBuilder b;
    treeBuild(b);
    goalRun(state, 100000, [&] { benchmark::DoNotOptimize(b.asString()); });
    state.SetLabel("trees/s, goal 100000");
}
BENCHMARK(BM_FilterCriteriaText50);

// 200 characters in the shapes the filter panes store: data and tag conditions.
const char* const kCriteria200 =
    "[d].[value] >= 10.5 AND NOT ([d].[ts] IS NULL OR [d].[name] LIKE 'a%') AND "
    "[d].[x] IN(1,2,3) OR ([t1].[tag_id] = 3 AND ([t1].[tag_value] LIKE 'it''s%' OR "
    "[t1].[tag_value] LIKE 'b%')) AND [d].[n] <> -7";

void BM_FilterParse200(benchmark::State& state) {
    const KyString text(kCriteria200);
    KyDbFilterBuilder b;
    goalRun(state, 100000, [&] {
        b.reset(text);
        benchmark::DoNotOptimize(b.rootGet());
    });
    state.SetLabel(
        KyString::format("texts/s of %d characters, goal 100000", text.length()).toStdString());
}
BENCHMARK(BM_FilterParse200);
}  // namespace

BENCHMARK_MAIN();
