/*
 * Keeps the full path of every file entry the walk reports, skips folders, and never stops the
 * walk.
 */
#include "coregui/shell/KyModulePathsEnumerator.h"

bool KyModulePathsEnumerator::entryFound(const KyString& name, bool isFolder) {
    if (!isFolder) paths_.push_back(folderGet() + name);
    return true;
}
