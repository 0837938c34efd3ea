#pragma once
// The main of every benchmark program. The run gets a settings folder of its
// own (the core keeps its settings under HOME), the offscreen platform unless
// one is asked for, and a fixed TZ: without it glibc re-reads /etc/localtime on
// every local time stamp, under a process-wide lock, and that would be measured.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// App is QCoreApplication, or QApplication where widgets are measured; setup
// runs once the application exists (factories, registrations).
template <class App>
int benchMain(int argc, char** argv, void (*setup)() = nullptr) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    App app(argc, argv);
    if (setup) setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
