#pragma once
// Connects views and handlers to a data set's notifications. Whichever of the
// two goes first, the link is dissolved safely. Handlers may detach or
// re-attach the source while they run.
#include <functional>

#include "db/TFieldType.h"
#include "kycore/TComponent.h"

class TDataSet;

class TDataSource : public TComponent {
public:
    explicit TDataSource(TDataSet* ds = nullptr, TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return ds_; }
    void SetDataSet(TDataSet* ds);

    // The current row moved, one row changed, or the whole set changed.
    std::function<void(TDataSource*)> OnDataChange;
    // The set opened, closed, or entered or left edit mode.
    std::function<void(TDataSource*)> OnStateChange;
    // Every event as it comes (for item models that tell a move from a reset).
    std::function<void(TDataSource*, TDataEvent)> OnDataEvent;

private:
    friend class TDataSet;
    void dataEvent(TDataEvent e);
    TDataSet* ds_ = nullptr;
};
