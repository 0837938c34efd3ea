/*
 * Sets up the base frame of a module view: the action list, the popup menu and the interactive
 * menu, with short and long clicks wired to handlers. Live instances are counted in a
 * function-static counter, raised in the constructor and lowered in the destructor. The popup menu
 * is built lazily on the first short click: actions get their images, the categoriser is rebuilt
 * from acts_, and doMenuBuild fills menu_. menuBuilt_ then blocks rebuilding until menuCleanup,
 * which runs after text changes. An attached state glyph is kept at the interactive menu's
 * bottom-right through its change signal and an event filter on imenu_.
 */
#include "coregui/views/TFmeModuleViewBase.h"

#include <QEvent>

#include "coregui/common/KyFrameI18n.h"
#include "kycore/KyUtilities.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"

TFmeModuleViewBase::TFmeModuleViewBase(TComponent* owner) : TFrame(owner) {
    resize(209, 121);
    acts_ = new KyActionList(this);
    acts_->setObjectName("acts_");
    menu_ = new KyPopupMenu(this);
    menu_->setObjectName("menu_");
    imenu_ = new TFmeInteractiveMenu(this);
    imenu_->setObjectName("imenu_");
    imenu_->onShortClick = [this](TFmeInteractiveMenu* m) { onMenuShortClick(m); };
    imenu_->onLongClick = [this](TFmeInteractiveMenu* m) { onMenuLongClick(m); };
    ++countAccess();
}

TFmeModuleViewBase::~TFmeModuleViewBase() {
    // The categoriser is emptied with a null list while acts_ still exists, before the base
    // destructors run.
    categorizer_.rebuild(nullptr);
    --countAccess();
    delete i18nScope_;
}

int& TFmeModuleViewBase::countAccess() {
    // As a function-local static the counter is initialised on first use. The returned reference
    // lets the constructor and destructor change it.
    static int count = 0;  // GUI thread only
    return count;
}

void TFmeModuleViewBase::i18nInit() {
    KyFrameI18n::bind(this, i18nScope_, [this](QObject* sender) { onI18nStringsUpdate(sender); });
}

void TFmeModuleViewBase::onI18nStringsUpdate(QObject*) {
    menuCleanup();
}

KyString TFmeModuleViewBase::idSafeGet() const {
    return KyUtilities::safeStringMake(idGet());
}

void TFmeModuleViewBase::menuBuild() {
    if (menuBuilt_) return;
    actionImagesSet();
    categorizer_.rebuild(acts_);
    doMenuBuild();
    menuBuilt_ = true;
}

void TFmeModuleViewBase::actionImagesSet() {
    // Each action's image index is looked up by the action's own name; with no small image list,
    // every action gets -1.
    KyImageList* images = imagesSmallGet();
    acts_->imagesSet(images);
    for (KyAction* a : acts_->actionsGet())
        a->imageIndexSet(images ? images->indexOf(a->nameGet()) : -1);
}

void TFmeModuleViewBase::doMenuBuild() {
    menu_->categoriesAdd(categorizer_);
}

void TFmeModuleViewBase::doMenuActionsUpdate() {
    KyUtilities::actionListUpdate(acts_);
}

KyMenuItem* TFmeModuleViewBase::menuItemAdd(QMenu* parent, QAction* action) {
    return menu_->itemAdd(parent, action);
}

void TFmeModuleViewBase::menuCleanup() {
    if (!menuBuilt_) return;
    // The actions keep their images: the command bar's buttons show them.
    menu_->itemsClear();
    menuBuilt_ = false;
}

void TFmeModuleViewBase::onMenuShortClick(TFmeInteractiveMenu* menu) {
    if (!menu) return;
    // The point is the interactive menu's bottom-left corner in global coordinates, so the popup
    // opens just below the icon.
    const QPoint at = menu->mapToGlobal(QPoint(0, menu->height()));
    menuBuild();
    menu_->popup(at);
}

void TFmeModuleViewBase::onMenuLongClick(TFmeInteractiveMenu* menu) {
    if (menu) menuLongClickHandle(menu->hotItemGet());
}

bool TFmeModuleViewBase::menuLongClickHandle(unsigned long item) {
    // Only the hot menu item is handled, and a long click on it behaves like a short click. Any
    // other item returns false and is left to subclasses.
    if (item != KyInteractiveMenuGeometry::hotMenu) return false;
    onMenuShortClick(imenu_);
    return true;
}

void TFmeModuleViewBase::onGlyphChanged(KyGlyph* glyph) {
    KyUtilities::glyphSizeUpdateFromImage(glyph);
}

void TFmeModuleViewBase::onStateGlyphChanged(KyGlyph* glyph) {
    if (!glyph) return;
    KyUtilities::glyphSizeUpdateFromImage(glyph);
    // The offset aligns the glyph's bottom-right corner with imenu_'s. For example, a 50x49 menu
    // and a 16x16 glyph give (34, 33). The result is in imenu_'s parent's coordinates only after
    // adding imenu_'s position, which is why that is done only when both widgets share a parent.
    QPoint at(imenu_->width() - glyph->width(), imenu_->height() - glyph->height());
    if (glyph->parentWidget() == imenu_->parentWidget()) at += imenu_->pos();
    glyph->move(at);
}

void TFmeModuleViewBase::stateGlyphAttach(KyGlyph* glyph) {
    stateGlyph_ = glyph;
    connect(glyph, &KyGlyph::changed, this, [this](KyGlyph* g) { onStateGlyphChanged(g); });
    // The filter on imenu_ lets eventFilter move the badge whenever the menu is resized or moved.
    imenu_->installEventFilter(this);
}

void TFmeModuleViewBase::doStatusImagesInit() {
    if (stateGlyph_) stateGlyph_->imagesSet(imagesSmallGet());
}

bool TFmeModuleViewBase::eventFilter(QObject* watched, QEvent* e) {
    // Raising the badge after placing it keeps it drawn above the menu. The event is always passed
    // on to TFrame.
    if (stateGlyph_ && watched == imenu_ &&
        (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
        onStateGlyphChanged(stateGlyph_);
        stateGlyph_->raise();
    }
    return TFrame::eventFilter(watched, e);
}
