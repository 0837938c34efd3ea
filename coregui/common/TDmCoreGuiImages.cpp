/*
 * Renders named SVG pictures from a folder into image lists and keeps the GUI core's three lists
 * for other code to find. fill loads the standard name sets into the given lists, and listFill
 * does the rendering for one set. listsSet publishes the lists that smallGet, medGet and bigGet
 * return; these return null before listsSet, or after a list was destroyed, because the lists are
 * held through QPointer. Rendering throws at the first missing picture, and the names before it
 * stay added.
 */
#include "coregui/common/TDmCoreGuiImages.h"

#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include "kycore/KyException.h"
#include "kycore_gui/KyImageList.h"

namespace TDmCoreGuiImages {

// Names of the small pictures; each needs a <name>.svg file where listFill looks, or fill throws.
const std::vector<const char*> smallNames = {"config",
                                             "delete",
                                             "start",
                                             "stop",
                                             "add",
                                             "search",
                                             "edit",
                                             "refresh",
                                             "locked",
                                             "unlocked",
                                             "newsession",
                                             "newbranch",
                                             "newmod",
                                             "newhm",
                                             "autosize",
                                             "report",
                                             "drawerShow",
                                             "drawerHide",
                                             "print",
                                             "expExcel",
                                             "expPdf",
                                             "expCsv",
                                             "expHtml",
                                             "fullPage",
                                             "pageWidth",
                                             "close",
                                             "gridRowSel",
                                             "workspace",
                                             "dataBrowser",
                                             "appLog",
                                             "exit",
                                             "languages",
                                             "app",
                                             "hintsShow",
                                             "hintsHide",
                                             "save",
                                             "folderSelect",
                                             "tagsEdit",
                                             "settings",
                                             "menu",
                                             "layout",
                                             "ok",
                                             "backupLocal",
                                             "help",
                                             "update",
                                             "browseForFolderHome",
                                             "browseForFolderFolderUp",
                                             "browseForFolderFolder",
                                             "details",
                                             "sessions",
                                             "modules",
                                             "branches",
                                             "sessionReset",
                                             "applianceReset",
                                             "typeReset",
                                             "filterShow",
                                             "filterHide",
                                             "filterField",
                                             "filterRelation",
                                             "filterScope",
                                             "filterTagNode",
                                             "filterTagValue",
                                             "filterToggle",
                                             "sessionNodeDedicated",
                                             "sessionNodeActive",
                                             "sessionNode",
                                             "sessionTags",
                                             "sessionTag",
                                             "sessionDtables",
                                             "sessionDtable",
                                             "sessionAppliances",
                                             "sessionAppliance"};

// Span pictures, also added to the small list but at 24, 32 and 48 pixels.
const std::vector<const char*> spanNames = {"hspan1", "hspan2", "hspan_full",
                                            "vspan1", "vspan2", "vspan_full"};

// Names for the medium list, rendered at 24 pixels only.
const std::vector<const char*> medNames = {"moveAllToRightPane",
                                           "moveAllToLeftPane",
                                           "moveToRightPane",
                                           "moveToLeftPane",
                                           "config",
                                           "start",
                                           "stop",
                                           "remove",
                                           "actFilterFldExprAdd_",
                                           "actFilterFldExprInsert_",
                                           "actFilterScopeAdd_",
                                           "actFilterExprRemove_",
                                           "actFilterClear_",
                                           "actFilterApply_",
                                           "actFilterRevert_",
                                           "actFilterTagAdd_",
                                           "actFilterTagValAdd_",
                                           "actFilterTagValInsert_"};

// Names for the big list at 48 pixels; question is the picture KyModuleGui's question box uses.
const std::vector<const char*> bigNames = {"hintTileReorder",
                                           "hintTileReorderTarget",
                                           "hintTileLinkSource",
                                           "hintTileLinkTarget",
                                           "hintTileLinkTargetReady",
                                           "error",
                                           "warning",
                                           "question"};

namespace {

// The GUI core's lists; GUI thread only.
struct Lists {
    // Through QPointer, a destroyed list reads as null rather than dangling.
    QPointer<KyImageList> small;
    QPointer<KyImageList> med;
    QPointer<KyImageList> big;
};
// Created on first use and shared across the process.
Lists& listsAccess() {
    static Lists lists;
    return lists;
}

// Draws one SVG over a whole transparent square for each size. Example: sizes {16, 24} give one
// icon holding a 16x16 and a 24x24 pixmap.
QIcon iconRender(const QString& folder, const char* name, std::initializer_list<int> sizes) {
    QSvgRenderer svg(QStringLiteral("%1/%2.svg").arg(folder, QLatin1String(name)));
    // A missing or unreadable file stops the whole fill here.
    if (!svg.isValid()) throw KyException("The picture of image '%s' is missing", name);
    QIcon icon;
    for (int px : sizes) {
        QPixmap pm(px, px);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        // Painting must end before the pixmap is added to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

void listFill(KyImageList* list, const std::vector<const char*>& names,
              std::initializer_list<int> sizes, const QString& folder) {
    // The first size is the nominal size of each entry: with {24, 32, 48} every entry is
    // registered as 24x24. This reads the first element, so sizes must not be empty.
    const int base = *sizes.begin();
    for (const char* name : names)
        list->add(name, iconRender(folder, name, sizes), QSize(base, base));
}

void listsSet(KyImageList* small, KyImageList* med, KyImageList* big) {
    // Replaces all three at once; a null argument leaves that getter returning null.
    listsAccess() = {small, med, big};
}

KyImageList* smallGet() {
    return listsAccess().small;
}

KyImageList* medGet() {
    return listsAccess().med;
}

KyImageList* bigGet() {
    return listsAccess().big;
}

// The small list takes both the standard and the span pictures, at different sizes. Publishing the
// lists is left to listsSet.
void fill(KyImageList* small, KyImageList* med, KyImageList* big) {
    listFill(small, smallNames, {16, 24});
    listFill(small, spanNames, {24, 32, 48});
    listFill(med, medNames, {24});
    listFill(big, bigNames, {48});
}

}  // namespace TDmCoreGuiImages
