#pragma once
// Walks the entries of one folder that match a file mask ("*_plg.so"; wildcards
// as in a shell), in name order, handing each to entryFound; a subclass
// collects what it needs. A missing folder yields no entries.
#include "kycore/KyString.h"

class KyPathEnumerator {
public:
    KyPathEnumerator(const KyString& folder, const KyString& mask);
    virtual ~KyPathEnumerator() = default;

    // Runs the walk; the number of entries handed out.
    int enumerate();

    // The folder, ending with a separator.
    const KyString& folderGet() const { return folder_; }
    const KyString& maskGet() const { return mask_; }

protected:
    // One matching entry (its name without the folder); false stops the walk.
    virtual bool entryFound(const KyString& name, bool isFolder) = 0;

private:
    KyString folder_;
    KyString mask_;
};
