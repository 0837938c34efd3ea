#include "kycore/KyFileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kycore/KyException.h"

namespace {

// The file a path names in the end, following symbolic links as QSaveFile does (a link
// to a file yet to be made included); a loop of links leaves the path as it is.
QString linkFollow(const QString& path) {
    QFileInfo f(path);
    for (int depth = 128; depth > 0; --depth) {
        if (!f.isSymLink()) return f.filePath();
        f.setFile(f.symLinkTarget());
    }
    return path;
}

bool syncUnsupported(int err) {
    return err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP;
}

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

KyFileReplacement::KyFileReplacement(const KyString& path)
    : path_(path), target_(linkFollow(path.qt())) {
    // The hidden name leaves the target's out: beside a name of the longest a folder
    // allows, a longer one could not be made.
    part_ = QFile::encodeName(QFileInfo(target_).dir().filePath(
        "." + QUuid::createUuid().toString(QUuid::Id128) + ".part"));
}

KyFileReplacement::~KyFileReplacement() {
    if (!committed_) std::remove(part_.constData());
}

void KyFileReplacement::commit() {
    QFile part(QFile::decodeName(part_));
    if (!part.open(QIODevice::ReadOnly)) fail(part.errorString());
    // The target's whole mode, its setuid, setgid and sticky bits included.
    struct stat target {};
    if (::stat(QFile::encodeName(target_).constData(), &target) == 0 && S_ISREG(target.st_mode) &&
        ::fchmod(part.handle(), target.st_mode & 07777) != 0)
        fail(errnoText(errno));
    // On disk before it takes the target's name: a crash after the rename must not leave
    // the target empty. A file system that cannot sync (as QSaveFile, we go on) is no
    // failure; one that could not write the data is.
    if (::fsync(part.handle()) != 0 && !syncUnsupported(errno)) fail(errnoText(errno));
    part.close();
    // rename() replaces the target in one step; unlike QFile::rename it does not refuse an
    // existing one.
    if (std::rename(part_.constData(), QFile::encodeName(target_).constData()) != 0)
        fail(errnoText(errno));
    committed_ = true;
}

void KyFileReplacement::fail(const QString& why) const {
    throw KyException("Could not write '%s': %s", path_, KyString(why));
}
