#pragma once
// The data access layer's data sets: adds copying from another data set,
// cached updates (changes that can be cancelled as a whole), batches, and
// saving to and loading from a stream.
#include "db/TDataSet.h"

class QIODevice;

class TFDDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;

    // Copies the rows of src (options: TFDCopyDataOption). Fields are matched
    // by name; a field src lacks stays null. The source is left behind its
    // last row. A row that breaks a unique index stops the copy with the
    // error; the rows copied before it stay.
    void CopyDataSet(TDataSet* src, unsigned options = coAppend);

    // While on, every change is kept apart: CancelUpdates returns to the rows
    // as they were when caching began (or at the last commit), CommitUpdates
    // accepts them.
    bool CachedUpdates() const { return cached_; }
    void SetCachedUpdates(bool on);
    void CommitUpdates();
    void ApplyUpdates() { CommitUpdates(); }
    void CancelUpdates();
    bool UpdatesPending() const;

    // Many changes with the controls held back; EndBatch also after a failure.
    void BeginBatch() { DisableControls(); }
    void EndBatch() { EnableControls(); }

    void EmptyDataSet();

    // A self-describing binary form of the fields and rows.
    void SaveToStream(QIODevice& dev) const;
    // Defines the fields from the stream when none are defined (memory tables),
    // else matches them by name; appends the rows.
    void LoadFromStream(QIODevice& dev);

protected:
    // Takes the data fields of src (memory tables only).
    virtual void structureCopy(TDataSet* src);

private:
    bool cached_ = false;
    Snapshot saved_;
    uint64_t savedMod_ = 0;
};
