#pragma once
// Holds a data set still while its rows are walked: the controls linked to it
// do not follow the walk, and on leaving the scope it is back on the row it
// was on (when that row still exists). Lives on the stack; never copied.
#include "db/TDataSet.h"

class KyDsControlsLocker {
public:
    // ds may be null; it is not owned.
    explicit KyDsControlsLocker(TDataSet* ds);
    ~KyDsControlsLocker();
    KyDsControlsLocker(const KyDsControlsLocker&) = delete;
    KyDsControlsLocker& operator=(const KyDsControlsLocker&) = delete;

private:
    bool hasBookmark_ = false;
    TBookmark bookmark_;
    TDataSet* ds_;
};
