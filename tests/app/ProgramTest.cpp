// The program itself, started as a process offscreen with a home of its own:
// a start that fails on a damaged settings or workspace file ends with status
// 1, says why on stderr and leaves the files as they were.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

namespace {

constexpr int kRunMs = 60000;

struct Outcome {
    int status = -1;
    QString err;
};

class ProgramTest : public ::testing::Test {
protected:
    QString settingsFolder() const { return home.filePath("VARNEL/trovik"); }
    void fileWrite(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(settingsFolder());
        QFile f(settingsFolder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every file and folder of the program's own under the home folder, with
    // the files' bytes.
    std::map<QString, QByteArray> filesGet() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(home.filePath("VARNEL"),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files[path] = it.fileInfo().isDir()         ? QByteArray("folder")
                          : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                        : QByteArray("unreadable");
        }
        return files;
    }
    Outcome run() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/trovik", {});
        Outcome r;
        if (!p.waitForFinished(kRunMs)) {
            p.kill();
            p.waitForFinished();
            r.err = "did not end";
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir home;
};

const QByteArray kDamaged = "<?xml version=\"1.0\"?>\n<stream><value name=\"x\"";

}  // namespace

TEST_F(ProgramTest, ADamagedWorkspaceFileEndsTheStartWithStatusOneAndIsLeftAsItWas) {
    fileWrite("workspace.tvws", kDamaged);
    const Outcome r = run();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(settingsFolder() + "/workspace.tvws")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("appInitWorkspace")) << r.err.toStdString();
    QFile f(settingsFolder() + "/workspace.tvws");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kDamaged);
    // The rest of the shut-down ran: the settings were saved.
    EXPECT_TRUE(QFile::exists(settingsFolder() + "/basic.xml"));
}

TEST_F(ProgramTest, ADamagedSettingsFileEndsTheStartWithStatusOneAndNothingIsWritten) {
    fileWrite("basic.xml", kDamaged);
    const auto before = filesGet();
    const Outcome r = run();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(settingsFolder() + "/basic.xml")) << r.err.toStdString();
    EXPECT_EQ(filesGet(), before);
}
