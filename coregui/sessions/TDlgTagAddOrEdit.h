#pragma once
// The tag dialog: one tag to choose among those the list does not hold yet
// (by translated full name, ordered by full name) and its optional value.
// Found among its owner's components and reused. GUI thread only.
#include <cstdint>

#include "kycore/KyStringIndexedMap.h"
#include "kycore_gui/TDlgBase.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

class TDlgTagAddOrEdit : public TDlgBase {
    Q_OBJECT
public:
    explicit TDlgTagAddOrEdit(TComponent* owner = nullptr);

    // The owner's dialog (made there once) with that caption and choice.
    static TDlgTagAddOrEdit* create(TComponent* owner, const KyString& caption,
                                    const KyString& dtable, const KyString& exclusions);
    static TDlgTagAddOrEdit* add(TComponent* owner, const KyString& dtable,
                                 const KyString& exclusions);
    static TDlgTagAddOrEdit* edit(TComponent* owner, const KyString& dtable,
                                  const KyString& exclusions);

    // Offers every tag whose id is not in exclusions ("1,2,3") and chooses the
    // first; the same table and exclusions as last time change nothing.
    void dtableAndExclSet(const KyString& dtable, const KyString& exclusions);
    // The chosen tag's id, -1 when none is chosen.
    int64_t tidGet() const;
    // Chooses the tag of that id; none (-1) when it is not offered.
    void tidSet(int64_t id);
    bool hasVal() const;
    KyString valGet() const;
    void valSet(const KyString& value);
    void tagSelectionSet(int index);
    const KyStringIndexedMap& tagChoicesGet() const { return tagChoices_; }

    QLabel* lblTag_ = nullptr;
    QComboBox* cbxTag_ = nullptr;
    QLabel* lblTagValue_ = nullptr;
    QPlainTextEdit* val_ = nullptr;

private:
    void cbxTag_Change(int index);

    int selectedIndex_ = -1;
    KyString dtable_;
    KyString exclusions_;
    bool choicesMade_ = false;
    KyStringIndexedMap tagChoices_;  // full name -> tag id, in the core's order
};
