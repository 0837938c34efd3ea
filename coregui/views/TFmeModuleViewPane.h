#pragma once
// The tile of the workspace modules view: a status strip (the interactive
// menu, the id, an optional command bar of shortcut buttons), a content area
// for the subclasses, the tile's modes (normal, layout, linking) and states
// (normal, selected) driven by "moduleView" requests, the dimmed look of the
// layout and linking modes, and the tile's width and height spans with their
// selector buttons. GUI thread only.
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/events/TrovikEvents.h"
#include "coregui/views/TFmeModuleViewBase.h"

class KyAction;
class KyEventIntf;
class KyRectangle;
class QGraphicsBlurEffect;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;
class QToolButton;

class TFmeModuleViewPane : public TFmeModuleViewBase {
    Q_OBJECT
public:
    using Events = TrovikEvents::ModuleView;
    enum class Mode : uint32_t {
        modeNormal = Events::modeNormal,
        modeLayout = Events::modeLayout,    // tiles are arranged and sized
        modeLinking = Events::modeLinking,  // a node tile is being linked to a hyper-module tile
    };
    enum class State : uint32_t {
        stateNormal = Events::stateNormal,
        stateSelected = Events::stateSelected,
    };
    // Spans: cells of the tile list; -1 the whole width (height).
    static constexpr long spanFull = -1;

    explicit TFmeModuleViewPane(TComponent* owner = nullptr);
    ~TFmeModuleViewPane() override;

    // Stores a supported span and announces it in layout mode; the checks of
    // the span actions are refreshed also when the span stays.
    virtual void spanWset(long span);
    virtual void spanHset(long span);
    // The pane takes one cell only; with doThrow an unsupported span throws.
    virtual bool isSpanWsupported(long span, bool doThrow) const;
    virtual bool isSpanHsupported(long span, bool doThrow) const;
    // Stops the old mode, starts the new one; false refuses the change.
    virtual bool viewModeChange(Mode oldMode, Mode newMode);
    virtual bool viewStateChange(State oldState, State newState);
    virtual void linkingModeStart();
    virtual void linkingModeStop();
    virtual void layoutModeStart();
    virtual void layoutModeStop();
    virtual void selectedStateSet(bool selected);
    virtual void spanSelectorsShow(bool show);
    void doApplyStyles() override;

    // Changes the mode (state) through viewModeChange (viewStateChange) and
    // announces it on "moduleView".
    void viewModeSet(Mode mode);
    void viewStateSet(State state);
    Mode viewModeGet() const { return mode_; }
    State viewStateGet() const { return state_; }

    long spanWget() const { return spanW_; }
    long spanHget() const { return spanH_; }
    bool isFullSpanWget() const { return spanW_ == spanFull; }
    bool isFullSpanHget() const { return spanH_ == spanFull; }
    bool isFullSpanGet() const { return isFullSpanWget() && isFullSpanHget(); }
    void isFullSpanWset(bool full);
    void isFullSpanHset(bool full);
    void isFullSpanSet(bool full);

    // A bar of buttons for the actions of acts_ named in names (";"
    // separated; unknown names are skipped), built once.
    void cmdShortCutsInit(const KyString& names);
    QWidget* cmdBarGet() const { return cmdBar_; }
    // In layout mode: tells the modules view that this tile's span changed.
    void layoutUpdatePost() const;

    // The controls whose hit test the pane switched off.
    void activeHitTestEnum();
    // Collects under control, depth first through the components it owns
    // (not its visual children), every control whose hit test is on.
    static void activeHitTestEnum(QWidget* control, std::vector<QPointer<QWidget>>& list);
    void hitTestSet(bool on);
    void contentsDim(bool dim);
    bool isDimmed() const;
    void layColsActsAndBtnsCheckUpdate();
    void layRowsActsAndBtnsCheckUpdate();
    void onApplyStyleLookup(QObject* sender);

    KyGlyph* hintGlyphGet() const { return glyphHint_; }

    QFrame* rArea_ = nullptr;
    QWidget* layStatus_ = nullptr;
    QWidget* layMenu_ = nullptr;
    QWidget* layInfo_ = nullptr;
    QLabel* txtId_ = nullptr;
    QWidget* layExtra_ = nullptr;
    QScrollArea* layContents_ = nullptr;
    QFrame* pnlLayW_ = nullptr;
    QToolButton* btnCol1_ = nullptr;
    QToolButton* btnCol2_ = nullptr;
    QToolButton* btnColAll_ = nullptr;
    KyRectangle* rectBtnCol1_ = nullptr;
    KyRectangle* rectBtnCol2_ = nullptr;
    KyRectangle* rectBtnColAll_ = nullptr;
    QFrame* pnlLayH_ = nullptr;
    QToolButton* btnRow1_ = nullptr;
    QToolButton* btnRow2_ = nullptr;
    QToolButton* btnRowAll_ = nullptr;
    KyRectangle* rectBtnRow1_ = nullptr;
    KyRectangle* rectBtnRow2_ = nullptr;
    KyRectangle* rectBtnRowAll_ = nullptr;
    KyActionList* actsLayout_ = nullptr;
    KyAction* actLayCol1_ = nullptr;
    KyAction* actLayCol2_ = nullptr;
    KyAction* actLayColAll_ = nullptr;
    KyAction* actLayRow1_ = nullptr;
    KyAction* actLayRow2_ = nullptr;
    KyAction* actLayRowAll_ = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class EventSubscriber;
    void formBuild();
    QFrame* spanSelectorBuild(bool horizontal, std::array<QToolButton*, 3>& btns,
                              std::array<KyRectangle*, 3>& rects);
    void spanActionsBuild();
    void onModuleViewEvent(KyEventIntf& evt);
    // Stores a changed span after check() let it pass, and announces it.
    void spanStore(long& member, long span, const std::function<void()>& check);
    // Switches a span to or from full; false when it already was so.
    bool fullSpanStore(long& member, bool full, bool supported, const char* refusal);
    static void checksApply(long span, const std::array<KyAction*, 3>& actions,
                            const std::array<KyRectangle*, 3>& frames);
    void hintImageSet(const char* name);
    void hintGlyphCentre();
    void layBtns_ApplyStyleLookup(QToolButton* btn);
    void btns_ApplyStyleLookup(QToolButton* btn);

    std::unique_ptr<EventSubscriber> subscriber_;
    std::vector<QPointer<QWidget>> hitTestList_;
    QGraphicsBlurEffect* blur_ = nullptr;        // on rArea_
    QGraphicsOpacityEffect* opacity_ = nullptr;  // on the frame
    Mode mode_ = Mode::modeNormal;
    State state_ = State::stateNormal;
    KyGlyph* glyphHint_ = nullptr;
    bool shortCutsBuilt_ = false;
    QWidget* cmdBar_ = nullptr;
    long spanW_ = 1;
    long spanH_ = 1;
};
