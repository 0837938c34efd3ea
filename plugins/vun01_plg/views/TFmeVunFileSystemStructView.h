#pragma once
// The VUN-01's files as a checkable tree: year, month and day groups over
// the files, each file item keeping its device path and its listed name.
// Checking a group checks its whole subtree; one user action gives one
// notification. The selection comes in tree order. Read-only (the node is
// offline) hides the check boxes and reads an empty selection, but keeps
// the checks for when it ends. GUI thread only.
#include <functional>

#include "kycore/KyString.h"
#include "kycore/KyVariant.h"
#include "kycore_gui/TFrame.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

class TFmeVunFileSystemStructView : public TFrame {
    Q_OBJECT
public:
    // Item data roles of a file item.
    enum Role { rolePath = Qt::UserRole + 1, roleName, roleChecked, roleSize };

    explicit TFmeVunFileSystemStructView(TComponent* owner = nullptr);

    // Replaces the tree (an empty value keeps the old one); the selection is cleared.
    void fileListSet(const KyVariant& tree);
    // The checked files' paths and names, parallel, in tree order; empty while read-only.
    KyStringArray selectedPathsGet() const;
    KyStringArray selectedNamesGet() const;
    void readOnlySet(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Unchecks everything; notifies when something was checked.
    void checkedClear();
    // Checks or unchecks every item; one notification.
    void allCheckedSet(bool checked);
    // The item and, for a group, its whole subtree; no notification.
    void itemCheckedSet(QTreeWidgetItem* item, bool checked);
    void selectionChangeNotify();
    // Called after every change of the selection.
    std::function<void()> onSelectionChange;
    // The frame's own texts and its files' items in the current language,
    // from domain first.
    void textsTranslate(const KyString& domain);

    // The user toggled an item, or "Select all".
    void tvFs_ChangeCheck(QTreeWidgetItem* item);
    void cbxSelectAll_Change();

    static bool isFile(const QTreeWidgetItem* item);
    static bool isChecked(const QTreeWidgetItem* item);

    QCheckBox* cbxSelectAll_ = nullptr;
    QTreeWidget* tvFs_ = nullptr;

private:
    // Level 1 to 3: [name, children]; level 4: [path, name, size].
    QTreeWidgetItem* groupMake(const KyVariant& group, int level) const;
    QTreeWidgetItem* fileMake(const KyVariant& file) const;
    // "<name>, size: <size>b" in the current language.
    QString fileTextGet(const QTreeWidgetItem* item) const;
    // The check box of the item as its checked role and the read-only state say.
    void checkBoxShow(QTreeWidgetItem* item) const;
    // Every item, depth first in tree order.
    void itemsEach(const std::function<void(QTreeWidgetItem*)>& visit) const;
    KyStringArray selectedGet(int role) const;

    bool readOnly_ = true;  // until the node's state says otherwise
    KyString domain_;       // the translation domain of the texts, first
};
