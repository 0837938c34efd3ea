/*
 * Lists one folder's entries that match the mask, hidden ones included and "." and ".." left out,
 * in name order, and passes each entry to entryFound.
 */
#include "kycore/KyPathEnumerator.h"

#include <QDir>

KyPathEnumerator::KyPathEnumerator(const KyString& folder, const KyString& mask)
    : folder_(folder), mask_(mask) {
    // Normalised so that folderGet() always ends with '/'.
    if (!folder_.isEmpty() && !folder_.qt().endsWith('/')) folder_ = folder_.qt() + '/';
}

int KyPathEnumerator::enumerate() {
    QDir dir(folder_.qt());
    if (folder_.isEmpty() || !dir.exists()) return 0;
    const QFileInfoList entries = dir.entryInfoList(
        {mask_.qt()}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    int n = 0;
    for (const QFileInfo& e : entries) {
        ++n;
        // The count includes the entry whose false return stopped the walk.
        if (!entryFound(e.fileName(), e.isDir())) break;
    }
    return n;
}
