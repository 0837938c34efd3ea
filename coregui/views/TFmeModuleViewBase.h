#pragma once
// The root of every module view (the tiles and the micro views): it counts the
// live views, carries the view's actions and the popup menu built from them by
// category, binds its texts to the translation manager and holds the
// interactive menu, whose short click pops the menu under the icon and whose
// long click goes to menuLongClickHandle. Its binding ties the node-data and
// hyper-module views to their module; a view's state glyph sits as a badge on
// the icon.
//
// C++ reaches only this class's versions of the virtual operations while it
// is built and destroyed: a subclass that must act when it goes (unbinding
// its module) does so in its own destructor. GUI thread only.
#include "coregui/shell/KyModuleViewIntf.h"
#include "coregui/views/KyModuleViewBinding.h"
#include "coregui/views/TFmeInteractiveMenu.h"
#include "kycore_gui/KyActionListCategorizer.h"
#include "kycore_gui/TFrame.h"

class KyActionList;
class KyGlyph;
class KyI18nManagerScope;
class KyImageList;
class KyMenuItem;
class KyPopupMenu;
class QAction;
class QMenu;

class TFmeModuleViewBase : public TFrame, public KyModuleViewIntf {
    Q_OBJECT
public:
    explicit TFmeModuleViewBase(TComponent* owner = nullptr);
    ~TFmeModuleViewBase() override;

    // The live views; the program waits at shut-down until none is left.
    static int& countAccess();
    static int countGet() { return countAccess(); }

    // Binds the texts to the core's translation manager; whoever creates a
    // view calls it once the module is set.
    void i18nInit() override;
    // No module here: the views of node-data and hyper modules take theirs.
    bool moduleBind(TDmModule*) override { return false; }
    // The id of the module shown.
    virtual const KyString& idGet() const = 0;
    virtual bool isLinked() const { return false; }
    // Fills menu_ from the categoriser: a submenu per named category.
    virtual void doMenuBuild();
    virtual void doMenuActionsUpdate();
    // The state glyph takes the small images.
    virtual void doStatusImagesInit();
    // The bound module's image lists; none while unbound.
    virtual KyImageList* imagesSmallGet() const { return binding_.imagesSmallGet(); }
    virtual KyImageList* imagesMedGet() const { return binding_.imagesMedGet(); }
    virtual KyImageList* imagesBigGet() const { return binding_.imagesBigGet(); }
    virtual void doApplyStyles() {}
    // The interactive menu's long click: the menu choice pops the popup menu
    // (true); the base takes no other item.
    virtual bool menuLongClickHandle(unsigned long item);
    // The texts changed: the menu is built anew when next shown. Subclasses
    // that build texts in code re-read them and call this version.
    virtual void onI18nStringsUpdate(QObject* sender);

    // idGet made safe for component names.
    KyString idSafeGet() const;
    // Builds the popup menu once (until menuCleanup).
    void menuBuild();
    // Each action shows the picture named after it in the module's small list.
    void actionImagesSet();
    bool isMenuBuilt() const { return menuBuilt_; }
    // One item in parent (null: menu_) bound to the action.
    KyMenuItem* menuItemAdd(QMenu* parent, QAction* action);
    void menuCleanup();
    void statusImagesInit() { doStatusImagesInit(); }

    void onMenuShortClick(TFmeInteractiveMenu* menu);
    void onMenuLongClick(TFmeInteractiveMenu* menu);
    // Change handlers for glyphs: size from the image; the state glyph also
    // sits as a badge at the interactive menu's bottom-right corner.
    void onGlyphChanged(KyGlyph* glyph);
    void onStateGlyphChanged(KyGlyph* glyph);
    // The glyph that shows the module's state as a badge at the interactive
    // menu's bottom-right corner, kept there as the menu is laid out.
    void stateGlyphAttach(KyGlyph* glyph);

    KyActionList* acts_ = nullptr;
    KyPopupMenu* menu_ = nullptr;
    TFmeInteractiveMenu* imenu_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

    KyActionListCategorizer categorizer_;
    KyI18nManagerScope* i18nScope_ = nullptr;
    KyModuleViewBinding binding_{*this};

private:
    bool menuBuilt_ = false;
    KyGlyph* stateGlyph_ = nullptr;
};
