#pragma once
// Picks a folder from a tree of the file system limited to root folders
// (files shown too when asked). The tree is read folder by folder as it
// opens, on the GUI thread, so that it is the same offscreen as on screen.
#include "kycore_gui/TDlgBase.h"

class KyImageList;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TDlgBrowseForFolder : public TDlgBase {
    Q_OBJECT
public:
    explicit TDlgBrowseForFolder(TComponent* owner = nullptr);

    // Images by name: "browseForFolderHome", "browseForFolderFolderUp",
    // "browseForFolderFolder".
    void imagesSet(KyImageList* images);
    void showFilesSet(bool on);
    bool showFilesGet() const { return showFiles_; }
    // The folders the tree starts from; nothing outside them can be picked.
    void rootFoldersSet(const KyStringArray& roots);
    KyStringArray rootFoldersGet() const { return roots_; }
    // Selects the folder when it lies under a root (false otherwise).
    bool currentFolderSet(const KyString& folder);
    // The selected folder (a selected file's folder); empty without one.
    KyString currentFolderGet() const;

    QTreeWidget* tvFolders_ = nullptr;
    QToolButton* btnHome_ = nullptr;
    QToolButton* btnUp_ = nullptr;

private:
    void treeBuild();
    QTreeWidgetItem* itemMake(const QString& path, bool isDir);
    void childrenLoad(QTreeWidgetItem* item);
    QTreeWidgetItem* childFind(QTreeWidgetItem* item, const QString& path);
    void goUp();

    KyStringArray roots_;
    bool showFiles_ = false;
    KyImageList* images_ = nullptr;
};
