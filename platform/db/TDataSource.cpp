/*
 * Keeps the link between this source and at most one data set registered on both sides, and routes
 * each event: first to OnDataEvent, then state updates to OnStateChange and every other kind to
 * OnDataChange.
 */
#include "db/TDataSource.h"

#include "db/TDataSet.h"

TDataSource::TDataSource(TDataSet* ds, TComponent* owner) : TComponent(owner) {
    SetDataSet(ds);
}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (ds == ds_) return;
    if (ds_) ds_->sourceRemove(this);
    ds_ = ds;
    if (ds_) ds_->sourceAdd(this);
}

void TDataSource::dataEvent(TDataEvent e) {
    if (OnDataEvent) OnDataEvent(this, e);
    if (e == deUpdateState) {
        if (OnStateChange) OnStateChange(this);
    } else if (OnDataChange) {
        OnDataChange(this);
    }
}
