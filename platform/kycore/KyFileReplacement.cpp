#include "kycore/KyFileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kycore/KyException.h"

KyFileReplacement::KyFileReplacement(const KyString& path) : path_(path) {
    const QFileInfo target(path.qt());
    part_ = QFile::encodeName(target.dir().filePath(
        "." + target.fileName() + "." + QUuid::createUuid().toString(QUuid::Id128) + ".part"));
}

KyFileReplacement::~KyFileReplacement() {
    if (!committed_) std::remove(part_.constData());
}

void KyFileReplacement::commit() {
    // rename() replaces the target in one step; unlike QFile::rename it does not refuse an
    // existing one.
    if (std::rename(part_.constData(), QFile::encodeName(path_.qt()).constData()) != 0) {
        const int err = errno;
        throw KyException("Could not write '%s': %s", path_,
                          KyString(QString::fromLocal8Bit(std::strerror(err))));
    }
    committed_ = true;
}
