#pragma once
// A file that a C library writes by its name (libxlsxwriter takes a path, not a QIODevice),
// replaced whole or not at all: the library writes a hidden file beside the target and
// commit() syncs it and renames it over the target in one step (POSIX rename), so an existing
// file stays as it was until then, and stays when the rename fails. The hidden file is removed
// unless committed. As with QSaveFile, a target that is a symbolic link is written through to
// the file it names, and a replaced file keeps its mode, setuid, setgid and sticky bits
// included (not its owner and group). (QSaveFile cannot serve: the library needs a path, and
// QSaveFile's hidden name, the target's with a suffix, cannot be made beside a target whose
// name is already as long as a name can be.)
#include <QByteArray>
#include <QString>

#include "kycore/KyString.h"

class KyFileReplacement {
public:
    explicit KyFileReplacement(const KyString& path);
    ~KyFileReplacement();
    KyFileReplacement(const KyFileReplacement&) = delete;
    KyFileReplacement& operator=(const KyFileReplacement&) = delete;

    // The file to write, in the file system's encoding.
    const QByteArray& partPathGet() const { return part_; }
    // Puts the written file in place of the target; throws KyException naming the
    // target and the reason.
    void commit();

private:
    [[noreturn]] void fail(const QString& why) const;

    KyString path_;
    QString target_;  // path_ with its symbolic links followed
    QByteArray part_;
    bool committed_ = false;
};
