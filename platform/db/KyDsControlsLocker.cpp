#include "db/KyDsControlsLocker.h"

KyDsControlsLocker::KyDsControlsLocker(TDataSet* ds) : ds_(ds) {
    if (!ds_) return;
    ds_->DisableControls();
    // An inactive set has no rows, hence no row to come back to.
    if (ds_->Active() && !ds_->IsEmpty()) {
        bookmark_ = ds_->GetBookmark();
        hasBookmark_ = true;
    }
}

KyDsControlsLocker::~KyDsControlsLocker() {
    if (!ds_) return;
    if (hasBookmark_ && ds_->BookmarkValid(bookmark_)) ds_->GotoBookmark(bookmark_);
    ds_->EnableControls();
    ds_->FreeBookmark(bookmark_);
}
