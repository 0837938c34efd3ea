#pragma once
// The framework's GUI utility functions (the namespace is shared with the
// core's utilities). GUI thread only unless said otherwise.
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <Qt>
#include <functional>
#include <initializer_list>
#include <vector>

#include "kycore/KyString.h"

class KyAction;
class KyActionList;
class KyGlyph;
class KyImageList;
class KyMenuItem;
class KyStreamIntf;
class KyStringIndexedMap;
class QAbstractButton;
class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

namespace KyUtilities {

// A line in the application log.
void logError(const KyString& text);
// An error box (the image "error" of the default images, an OK button),
// window-modal over the active window, captioned "Error" unless a caption is
// given; any thread; never throws. Without a widget application the text goes
// to the log.
void errorShow(const KyString& text, const KyString& caption = {});
// A message box like errorShow's, without an image; without a widget
// application the text goes to the log.
void messageShow(const KyString& text, const KyString& caption = {});
// Runs a step that a command or a signal started: its failure is logged and
// shown in an error box, and goes no further (nothing may cross Qt's event loop).
void guarded(const std::function<void()>& step);

// The images the framework's own prompts use (the GUI core sets its big
// images); not owned, forgotten when freed.
void defaultImagesSet(KyImageList* images);
KyImageList* defaultImagesGet();
// The index of the named image, -1 when the list (or the name) is missing.
int imageIndexFindByName(const KyImageList* images, const KyString& name);
// Copies the named image from src into dst (under the same name); its index
// in dst, -1 when src lacks it.
int imageListItemCopyByName(const KyImageList* src, KyImageList* dst, const KyString& name);
// Resizes the glyph to the size of its current image (nothing without one).
void glyphSizeUpdateFromImage(KyGlyph* glyph);
// Image buttons: w by h pixels, or fitted (fit): w by h pixels (its image list's size) but
// never larger than the button, or with no size (0 by 0) as large as the button's room;
// a fitted button's style gives its image the room a text's padding would take.
void buttonImgStyleTuneup(QAbstractButton* button, bool fit, int w, int h, Qt::Alignment align);

// The translations of the map's keys, in map order (the texts of a choice list).
QStringList toStringListI18n(const KyStringIndexedMap& map);

// ---- menus: an item is an action of a QMenu; an item with sub-items has a
// menu of its own (QAction::menu).

// The item's component name: its own object name, else its menu's.
KyString menuItemNameGet(const QAction* item);
// The item's tag (a KyMenuItem's), 0 for other items.
int menuItemTagGet(const QAction* item);
// What a copy of the item works through: the action a menu item is bound
// to, else the item itself. Copies mirror it and trigger it, so the check
// marks, enabled states and click handlers are the source's.
QAction* menuItemTargetGet(QAction* item);
// Binds dst to src's target and gives it src's own properties: name, text,
// image, hints, check state, user data, tag and locked flag.
void menuItemPropertiesCopyTo(KyMenuItem* dst, QAction* src);
// Copies src's items, at every depth, after dst's own items: separators,
// leaves and items with menus, each bound to its source's target (above);
// radio items keep their groups. merged: every object made (items, their
// menus and groups, separators) is recorded in made, in creation order, for
// whoever takes the copies out again; without it nothing is recorded.
void menuItemsCopyTo(QMenu* dst, QMenu* src, bool merged, std::vector<QPointer<QObject>>* made);

// A command button as wide as its text (in its font), plus its image when it
// shows one (never counted below 16), plus 10, and never narrower than its
// style needs to show the whole text. Null does nothing.
void cmdBtnWidthUpdate(QToolButton* btn);
// The rectangle the control's contents take, in its own coordinates: an item
// view's header and rows (expanded ones with their children), else its child
// widgets (only the visible ones when visibleOnly is set).
QRect contentsExtentGet(const QWidget* control, bool visibleOnly = true);

// Moves a window back into the available area of its screen (the screen
// under its centre, else its own), shrinking it first when it is larger.
void formPositionFix(QWidget* form);
// A window's place in the stream's context `name`: its normal position and
// size (also while maximised) and whether it is maximised (a minimised window
// counts as normal).
void formPosExtAndStateSave(const QWidget* form, KyStreamIntf& stream, const KyString& name);
// Gives the window the place saved under `name`, moved back into a screen
// when its centre lies outside every screen, and maximises it when it was. Without
// the context (or with a damaged size) the window keeps its place.
void formPosExtAndStateLoad(QWidget* form, KyStreamIntf& stream, const KyString& name);

// Ends every update left open in obj's subtree, deepest objects first: the
// brackets of our widgets (KyUpdateBracket) down to zero, and the repaints of
// plain widgets switched off with setUpdatesEnabled(false). Null does nothing.
void danglingUpdateUnlock(QObject* obj);

// Runs the list's update handlers now.
void actionListUpdate(KyActionList* list);
// A new action of the list with its component name, its category and the list's
// image of that name (none when image is null or the list lacks it).
KyAction* actionMake(KyActionList* list, const char* name, const char* category, const char* image);
// An action's texts in the source language: the hint may be null (the hint stays).
struct ActionText {
    KyAction* action;
    const char* text;
    const char* hint;
};
// Gives each action its text and hint, translated; an empty text stays empty.
void actionTextsTranslate(std::initializer_list<ActionText> texts);
// The list's action of that component name, or null.
KyAction* actionListFind(const KyActionList* list, const KyString& name);

// Styles come from the application's style sheet, selected by the controls'
// style lookups and names; applying them to a control polishes it again
// (its children too when all is set) so that a changed selector takes effect.
void styleApply(QWidget* control, QWidget* styledParent, bool all);
// The application's style sheet: the platform file's sheet followed by the
// app file's (a missing or empty path adds nothing). Empty paths clear it.
void appStyleSheetSet(const KyString& platformFile, const KyString& appFile);

}  // namespace KyUtilities
