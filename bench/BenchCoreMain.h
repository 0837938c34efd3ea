#pragma once
// The main of a benchmark that runs the core: the core keeps its settings
// under HOME, so the run gets a folder of its own, and a Qt application.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

inline int benchCoreMain(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
