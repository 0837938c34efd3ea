#pragma once
// Shows every module of the workspace as a tile of a tile list: the full view
// of each node-data module and the view of each hyper module, made and freed
// as the core announces the modules. It fits the grid to its size, follows the
// tiles' modes (normal; layout: reordering and spans; linking: only the node
// being linked and the hyper modules that take it), filters the tiles by a
// text, and saves and restores the order and spans of the tiles ("Tiles"). A
// tile that comes after the layout was read (a node whose instrument answers
// later) takes its saved place then; one that never came keeps it in the file.
//
// The views are its components; a tile keeps a guarded pointer to its view,
// which may release itself on the same event that removes the tile. GUI
// thread only.
#include <QPointer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "kycore/KyStreamIntf.h"
#include "kycore_gui/TFrame.h"

class KyEventIntf;
class KyI18nManagerScope;
class KyTileList;
class QLineEdit;
class QToolButton;
class TFmeModuleViewPane;
class TTimer;
struct KyTile;

class TFmeWorkspaceModulesView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeWorkspaceModulesView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeWorkspaceModulesView() override;

    // Asks every tile to enter layout mode (true) or normal mode (false).
    static void layoutModeRequest(bool on);

    // 320 by 240: the column width and row height.
    QSize defaultTileSizeGet() const { return {320, 240}; }
    // Fits columns and rows to the list's size; when either changes, the
    // spans are taken again and the first page shows.
    void tileListSizesUpdate();
    // The first tile with that data string; -1 for none or an empty text.
    int tileFindByDataString(const KyString& text) const;
    void settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const;
    void settingsLoad(const KyIntfPtr<KyStreamIntf>& stream);
    unsigned modeGet() const { return mode_; }
    void layoutControlsShow(bool show);
    void linkingControlsShow(bool show);
    // Enters the linking filter for the node (empty: leaves it).
    void linkableTilesFilter(const KyString& nodeId);
    void onViewCreate(const KyString& nodeId);
    void onViewRemove(const KyString& nodeId);
    void onHmViewCreate(const KyString& hmId);
    void onHmViewRemove(const KyString& hmId);
    void onHmRenamed(const KyString& oldId);
    void onViewModeChanged(const KyString& viewId, unsigned mode);
    void onViewStateChanged(const KyString& viewId, unsigned state);
    void tileSpanUpdateFromView(int tile);
    // The text filter: applied in normal mode, kept for it in the others.
    void filterSet(const KyString& text);
    const KyString& filterTextGet() const { return filterText_; }
    // The frame's resize handler: the grid is fitted once the posted
    // request comes back through the event pump.
    void FrameResize();

    // The view a tile hosts (null when it has gone).
    TFmeModuleViewPane* tileViewGet(int tile) const;

    KyTileList* tileList_ = nullptr;
    QWidget* layCtls_ = nullptr;
    QToolButton* btnClose_ = nullptr;
    QLineEdit* edTileFilter_ = nullptr;
    QToolButton* btnTileFilterClear_ = nullptr;
    TTimer* tmrFilter_ = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    class EventSubscriber;
    void formBuild();
    // The filter box's prompt and hint in the current language.
    void onI18nStringsUpdate();
    void onEvent(KyEventIntf& evt);
    void tileCreate(TFrame* view);
    void tileRemove(const KyString& moduleId);
    void tileList_LoadTile(const KyTile& tile, QWidget* host);
    void tileList_UnLoadTile(const KyTile& tile, QWidget* host);
    void tileList_TileClick(int tile);
    bool tileList_TileFilter(const KyTile& tile, const KyString& filterText) const;
    void edTileFilter_ChangeTracking();
    void btnTileFilterClear_Click();
    void tmrFilter_Timer();
    // The text filter as the list's filter, or none.
    void filterTextApply();
    void spansRestore(int tile, int rows, int columns);
    void tileSavedPlace(int tile);
    // The place behind the nearest item saved before that one which indexOf
    // finds (-1: not found); 0 when none is found.
    int placeBehindSaved(size_t item, const std::function<int(const KyString&)>& indexOf) const;

    // A "Tiles" item of the layout last read; came: a tile of this run took it.
    struct SavedTile {
        KyString id;
        int rows = 1;
        int columns = 1;
        bool came = false;
    };

    std::unique_ptr<EventSubscriber> subscriber_;
    KyI18nManagerScope* i18nScope_ = nullptr;
    unsigned mode_ = 0;
    KyString linkSourceId_;
    std::set<uint64_t> linkable_;  // tile keys
    KyString filterText_;
    std::vector<SavedTile> tilesSaved_;
};
