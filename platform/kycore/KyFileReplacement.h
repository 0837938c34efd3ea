#pragma once
// A file that a C library writes by its name (libxlsxwriter takes a path, not a QIODevice),
// replaced whole or not at all: the library writes a hidden file beside the target and
// commit() renames that over the target in one step (POSIX rename), so an existing file
// stays as it was until then, and stays when the rename fails. The hidden file is removed
// unless committed.
#include <QByteArray>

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
    KyString path_;
    QByteArray part_;
    bool committed_ = false;
};
