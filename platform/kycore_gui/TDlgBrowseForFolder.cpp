/*
 * Shows the file system below the given root folders as a tree that is filled in lazily. Each item
 * keeps its path, a directory flag and a loaded flag in user data roles. Expanding an item, or
 * searching through it, reads its directory once. currentFolderSet walks down from the matching
 * root, loading and expanding each level. treeBuild rebuilds the tree after any setting changes
 * and selects the previous folder again.
 */
#include "kycore_gui/TDlgBrowseForFolder.h"

#include <QDir>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore/KyStringI18n.h"

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kLoadedRole = Qt::UserRole + 1;
constexpr int kDirRole = Qt::UserRole + 2;

// Relative paths are resolved against the working directory, and "." and ".." parts and doubled
// slashes are removed; "a/../b" becomes the absolute path ending in "/b".
QString pathClean(const QString& p) {
    return QDir::cleanPath(QDir(p).absolutePath());
}

// Compares whole path components: root "/home/an" covers "/home/an/x" but not "/home/anna". A root
// that already ends in "/", such as "/", is used as it is. The comparison is case sensitive.
bool isUnder(const QString& path, const QString& root) {
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}
}  // namespace

TDlgBrowseForFolder::TDlgBrowseForFolder(TComponent* owner) : TDlgBase(owner) {
    captionSet("Browse for folder");
    auto* bar = new QWidget(layContents_);
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(0, 0, 0, 0);
    btnHome_ = new QToolButton(bar);
    btnHome_->setObjectName("btnHome_");
    btnHome_->setToolTip(KyStringI18n::translate("Home").qt());
    btnUp_ = new QToolButton(bar);
    btnUp_->setObjectName("btnUp_");
    btnUp_->setToolTip(KyStringI18n::translate("Folder up").qt());
    barLay->addWidget(btnHome_);
    barLay->addWidget(btnUp_);
    barLay->addStretch();
    tvFolders_ = new QTreeWidget(layContents_);
    tvFolders_->setObjectName("tvFolders_");
    tvFolders_->setHeaderHidden(true);
    contentsLayoutGet()->addWidget(bar);
    contentsLayoutGet()->addWidget(tvFolders_);
    connect(tvFolders_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { childrenLoad(item); });
    connect(btnHome_, &QToolButton::clicked, this, [this] {
        // Home selects the first root, if there is one.
        if (tvFolders_->topLevelItemCount())
            tvFolders_->setCurrentItem(tvFolders_->topLevelItem(0));
    });
    connect(btnUp_, &QToolButton::clicked, this, &TDlgBrowseForFolder::goUp);
    clientSizeDesignSet(400, 420);
}

void TDlgBrowseForFolder::imagesSet(KyImageList* images) {
    images_ = images;
    // Without an image list every icon is an empty QIcon.
    const auto icon = [images](const char* name) {
        return images ? images->iconGet(KyUtilities::imageIndexFindByName(images, name)) : QIcon();
    };
    btnHome_->setIcon(icon("browseForFolderHome"));
    btnUp_->setIcon(icon("browseForFolderFolderUp"));
    // Rebuilds the tree so that folder items already made get the new folder icon.
    treeBuild();
}

void TDlgBrowseForFolder::showFilesSet(bool on) {
    showFiles_ = on;
    treeBuild();
}

void TDlgBrowseForFolder::rootFoldersSet(const KyStringArray& roots) {
    roots_ = roots;
    treeBuild();
}

void TDlgBrowseForFolder::treeBuild() {
    // The selection is read before clear destroys the items. Selecting it again fails quietly when
    // the folder no longer lies under any root.
    const KyString current = currentFolderGet();
    tvFolders_->clear();
    for (const KyString& r : roots_) tvFolders_->addTopLevelItem(itemMake(pathClean(r), true));
    if (!current.isEmpty()) currentFolderSet(current);
}

QTreeWidgetItem* TDlgBrowseForFolder::itemMake(const QString& path, bool isDir) {
    auto* item = new QTreeWidgetItem();
    const QString name = QFileInfo(path).fileName();
    // A root such as "/" has an empty file name, so its full path is shown instead.
    item->setText(0, name.isEmpty() ? path : name);
    item->setData(0, kPathRole, path);
    item->setData(0, kDirRole, isDir);
    // Files are marked as loaded from the start, so they are never read as directories.
    item->setData(0, kLoadedRole, !isDir);
    if (isDir) {
        if (images_)
            item->setIcon(0, images_->iconGet(KyUtilities::imageIndexFindByName(
                                 images_, "browseForFolderFolder")));
        // The expand indicator is shown before any children are read, so the user can open the
        // folder.
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    return item;
}

void TDlgBrowseForFolder::childrenLoad(QTreeWidgetItem* item) {
    // Each directory is read once; it is read again only when treeBuild makes new items.
    if (item->data(0, kLoadedRole).toBool()) return;
    item->setData(0, kLoadedRole, true);
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (showFiles_) filters |= QDir::Files;
    const QDir dir(item->data(0, kPathRole).toString());
    // Directories come first, then all entries by name. An unreadable folder gives no entries, and
    // its indicator is then hidden.
    for (const QFileInfo& fi : dir.entryInfoList(filters, QDir::DirsFirst | QDir::Name))
        item->addChild(itemMake(fi.absoluteFilePath(), fi.isDir()));
    if (!item->childCount())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Loads the item's children first, then returns the directory child whose path covers path, or
// null if there is none.
QTreeWidgetItem* TDlgBrowseForFolder::childFind(QTreeWidgetItem* item, const QString& path) {
    childrenLoad(item);
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* c = item->child(i);
        if (c->data(0, kDirRole).toBool() && isUnder(path, c->data(0, kPathRole).toString()))
            return c;
    }
    return nullptr;
}

bool TDlgBrowseForFolder::currentFolderSet(const KyString& folder) {
    const QString path = pathClean(folder.qt());
    for (int i = 0; i < tvFolders_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvFolders_->topLevelItem(i);
        // The first root that covers path is used; later roots are not tried.
        if (!isUnder(path, item->data(0, kPathRole).toString())) continue;
        // Each turn goes down one level. If a level is missing (a file path or a folder that is
        // gone), the result is false, and the levels opened so far stay expanded.
        while (item->data(0, kPathRole).toString() != path) {
            QTreeWidgetItem* next = childFind(item, path);
            if (!next) return false;
            item->setExpanded(true);
            item = next;
        }
        tvFolders_->setCurrentItem(item);
        tvFolders_->scrollToItem(item);
        return true;
    }
    return false;
}

KyString TDlgBrowseForFolder::currentFolderGet() const {
    const QTreeWidgetItem* item = tvFolders_->currentItem();
    if (!item) return {};
    const QString path = item->data(0, kPathRole).toString();
    // A selected file gives the folder that contains it.
    return item->data(0, kDirRole).toBool() ? path : QFileInfo(path).absolutePath();
}

void TDlgBrowseForFolder::goUp() {
    QTreeWidgetItem* item = tvFolders_->currentItem();
    // Top-level items have no parent, so Up stops at a root.
    if (item && item->parent()) tvFolders_->setCurrentItem(item->parent());
}
