#pragma once
// Collects the full paths of the files (not folders) of a folder that match a
// mask, in the order the walk yields them.
#include "kycore/KyPathEnumerator.h"

class KyModulePathsEnumerator : public KyPathEnumerator {
public:
    using KyPathEnumerator::KyPathEnumerator;

    const KyStringArray& pathsGet() const { return paths_; }

protected:
    bool entryFound(const KyString& name, bool isFolder) override;

private:
    KyStringArray paths_;
};
