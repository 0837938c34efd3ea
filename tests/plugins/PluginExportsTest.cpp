// Every shipped plug-in shows the loader one function, its register
// function named after the file, and nothing else of ours.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "kycore/KyPath.h"
#include "tests/common/TestUtil.h"

namespace {

// The functions the module exports, as nm lists them ("T name"); the
// linker's own data marks (_edata, _end) are no functions.
QStringList definedFunctions(const QString& file) {
    const testutil::CommandResult r =
        testutil::commandRun(QStandardPaths::findExecutable("nm"), {"-D", "--defined-only", file});
    if (!r.finished) return {"nm did not finish"};
    QStringList symbols;
    for (const QString& line : QString::fromUtf8(r.out).split('\n')) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() == 3 && QString("TtWi").contains(f[1])) symbols << f[1] + " " + f[2];
    }
    return symbols;
}

}  // namespace

TEST(PluginExportsTest, EachPluginExportsOnlyItsRegisterFunction) {
    if (QStandardPaths::findExecutable("nm").isEmpty()) GTEST_SKIP() << "no nm";
    const QDir modules((KyPath::stdAppPathGet() + "modules").qt());
    const QStringList files = modules.entryList({"*_plg.so"}, QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains("rm5k_plg.so")) << files.join(", ").toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString base = file.chopped(3);
        EXPECT_EQ(definedFunctions(modules.filePath(file)),
                  QStringList{"T _" + base + "_PlgRegister"});
    }
}
