/*
 * Builds a module view tile: a styled area rArea_ with a status strip (interactive menu, caption
 * and an optional command bar) above a scroll area for contents, plus two floating span selectors.
 * Mode and state events come through an EventSubscriber and apply only when aimed at this view or
 * at no view in particular; each change runs stop and start hooks, then posts a changed event.
 * Layout and linking modes suspend the actions, switch off hit testing on the collected widgets
 * and dim the area, and leaving a mode restores all of this. Width and height spans are validated,
 * mirrored onto checkable actions and frames, and reported only in layout mode.
 */
#include "coregui/views/TFmeModuleViewPane.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyRectangle.h"
#include "kycore_gui/KyUtilities.h"

namespace {

// Controls that belong to the layout and linking modes themselves (the span
// selectors, the hint glyph): the hit-test list leaves them alone.
constexpr const char* kPropOwnHitTest = "kyModeControl";
// While dimmed, the whole frame is drawn at 70% opacity.
constexpr qreal kDimOpacity = 0.7;
// The status strip: its height, its top and bottom padding, and the size of
// a command bar's buttons.
constexpr int kStatusHeight = 57;
constexpr int kStatusPadding = 4;
constexpr int kCmdButtonSize = 24;

QWidget* boxMake(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    KyControl::hitTestSet(w, false);
    return w;
}

}  // namespace

// Every notification is forwarded to onModuleViewEvent, which filters by event id. The subscriber
// holds a reference to the pane, so the pane destroys it first.
class TFmeModuleViewPane::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TFmeModuleViewPane& pane)
        : KyEventSubscriber(Events::category, 1000), pane_(pane) {}
    void notify(KyEventIntf& evt) override { pane_.onModuleViewEvent(evt); }

private:
    TFmeModuleViewPane& pane_;
};

TFmeModuleViewPane::TFmeModuleViewPane(TComponent* owner) : TFmeModuleViewBase(owner) {
    // formBuild must run before spanActionsBuild, because the span actions are attached to buttons
    // created in formBuild.
    subscriber_ = std::make_unique<EventSubscriber>(*this);
    formBuild();
    spanActionsBuild();
    KyControl::hitTestSet(this, false);

    // A widget carries only one graphics effect, so the blur goes on the inner area and the
    // opacity on the frame itself; both stay off until dimming.
    blur_ = new QGraphicsBlurEffect(rArea_);
    blur_->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    blur_->setEnabled(false);
    rArea_->setGraphicsEffect(blur_);
    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(kDimOpacity);
    opacity_->setEnabled(false);
    setGraphicsEffect(opacity_);

    glyphHint_ = new KyGlyph(this);
    glyphHint_->setObjectName("glyphHint");
    glyphHint_->hide();
    glyphHint_->resize(64, 64);
    // The property makes activeHitTestEnum skip the hint glyph, so mode changes never switch its
    // hit testing back on.
    glyphHint_->setProperty(kPropOwnHitTest, true);
    KyControl::hitTestSet(glyphHint_, false);
    glyphHint_->imagesSet(DmCoreGui ? DmCoreGui->imgsBig_ : nullptr);

    // The filter catches StyleChange on rArea_ so the caption's style can be reapplied.
    rArea_->installEventFilter(this);
}

TFmeModuleViewPane::~TFmeModuleViewPane() {
    // The hit-test list and the subscriber, which refers back to this pane, are released while the
    // pane is still whole.
    hitTestList_.clear();
    subscriber_.reset();
}

void TFmeModuleViewPane::formBuild() {
    resize(320, 240);
    auto* frameLay = new QVBoxLayout(this);
    frameLay->setContentsMargins(0, 0, 0, 0);
    rArea_ = new QFrame(this);
    rArea_->setObjectName("rArea_");
    rArea_->setAttribute(Qt::WA_StyledBackground);
    KyControl::hitTestSet(rArea_, false);
    KyControl::styleLookupSet(rArea_, "moduleView");
    frameLay->addWidget(rArea_);
    auto* areaLay = new QVBoxLayout(rArea_);
    areaLay->setContentsMargins(4, 0, 4, 4);
    areaLay->setSpacing(0);

    layStatus_ = boxMake(rArea_, "layStatus_");
    // The 57-pixel strip with 4 pixels of padding at top and bottom leaves 49 pixels for the menu
    // and caption columns.
    layStatus_->setFixedHeight(kStatusHeight);
    auto* statusLay = new QHBoxLayout(layStatus_);
    statusLay->setContentsMargins(0, kStatusPadding, 0, kStatusPadding);
    statusLay->setSpacing(4);
    layMenu_ = boxMake(layStatus_, "layMenu_");
    layMenu_->setFixedWidth(50);
    auto* menuLay = new QVBoxLayout(layMenu_);
    menuLay->setContentsMargins(0, 0, 0, 0);
    // imenu_ was created by the base class with the frame as parent; here it is moved into the
    // menu box.
    KyControl::parentSet(imenu_, layMenu_);
    menuLay->addWidget(imenu_);
    layInfo_ = boxMake(layStatus_, "layInfo_");
    auto* infoLay = new QVBoxLayout(layInfo_);
    infoLay->setContentsMargins(0, 0, 0, 0);
    infoLay->setSpacing(0);
    txtId_ = new QLabel(layInfo_);
    txtId_->setObjectName("txtId_");
    txtId_->setFixedHeight(24);
    txtId_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    KyControl::styleNameSet(txtId_, "header_txt");
    KyControl::hitTestSet(txtId_, false);
    infoLay->addWidget(txtId_);
    infoLay->addStretch(1);
    layExtra_ = boxMake(layStatus_, "layExtra_");
    layExtra_->setFixedWidth(50);
    layExtra_->hide();
    statusLay->addWidget(layMenu_);
    statusLay->addWidget(layInfo_, 1);
    statusLay->addWidget(layExtra_);
    areaLay->addWidget(layStatus_);

    layContents_ = new QScrollArea(rArea_);
    layContents_->setObjectName("layContents_");
    layContents_->setFrameShape(QFrame::NoFrame);
    layContents_->setWidgetResizable(true);
    layContents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box is created without a parent because setWidget gives it to the scroll area.
    layContents_->setWidget(boxMake(nullptr, "layContentsBox"));
    // The tile's own background shows through the content area.
    layContents_->viewport()->setAutoFillBackground(false);
    layContents_->widget()->setAutoFillBackground(false);
    // Hit testing is on for the contents box and off for the scroll area around it.
    KyControl::hitTestSet(layContents_->widget(), true);
    KyControl::hitTestSet(layContents_, false);
    areaLay->addWidget(layContents_, 1);

    std::array<QToolButton*, 3> btns;
    std::array<KyRectangle*, 3> rects;
    // The same arrays are filled by both calls, so each result is copied into members before the
    // next call.
    pnlLayW_ = spanSelectorBuild(true, btns, rects);
    pnlLayW_->setObjectName("pnlLayW_");
    std::tie(btnCol1_, btnCol2_, btnColAll_) = std::tuple(btns[0], btns[1], btns[2]);
    std::tie(rectBtnCol1_, rectBtnCol2_, rectBtnColAll_) = std::tuple(rects[0], rects[1], rects[2]);
    pnlLayH_ = spanSelectorBuild(false, btns, rects);
    pnlLayH_->setObjectName("pnlLayH_");
    std::tie(btnRow1_, btnRow2_, btnRowAll_) = std::tuple(btns[0], btns[1], btns[2]);
    std::tie(rectBtnRow1_, rectBtnRow2_, rectBtnRowAll_) = std::tuple(rects[0], rects[1], rects[2]);
}

QFrame* TFmeModuleViewPane::spanSelectorBuild(bool horizontal, std::array<QToolButton*, 3>& btns,
                                              std::array<KyRectangle*, 3>& rects) {
    // The panel is not placed in any layout. It sits at a fixed spot (120x40 at (60, 9)
    // horizontally, 40x120 at (8, 60) vertically) and stays hidden until layout mode.
    auto* pnl = new QFrame(this);
    pnl->setAttribute(Qt::WA_StyledBackground);
    pnl->setProperty(kPropOwnHitTest, true);
    KyControl::styleLookupSet(pnl, "spanSelector");
    pnl->setGeometry(horizontal ? QRect(60, 9, 120, 40) : QRect(8, 60, 40, 120));
    pnl->hide();
    QBoxLayout* lay = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(pnl))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(pnl));
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(0);
    const QSize endSize = horizontal ? QSize(36, 32) : QSize(32, 36);
    for (int i = 0; i < 3; ++i) {
        auto* btn = new QToolButton(pnl);
        btn->setToolButtonStyle(Qt::ToolButtonIconOnly);
        KyControl::styleLookupSet(btn, "spanButton");
        // The middle button takes what is left; for example, the horizontal panel's 112-pixel
        // inner width minus two 36-pixel ends leaves 40 pixels.
        if (i == 1)
            btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        else
            btn->setFixedSize(endSize);
        auto* rect = new KyRectangle(btn);
        // The rectangle fills its button as the checked frame, and it passes mouse events through
        // so clicks reach the button.
        rect->setAttribute(Qt::WA_TransparentForMouseEvents);
        rect->strokeColorSet(QColor(0x41, 0x69, 0xE1));  // royal blue
        rect->strokeThicknessSet(2);
        rect->cornerRadiusSet(2);
        rect->hide();
        auto* btnLay = new QVBoxLayout(btn);
        btnLay->setContentsMargins(0, 0, 0, 0);
        btnLay->addWidget(rect);
        lay->addWidget(btn);
        btns[i] = btn;
        rects[i] = rect;
    }
    return pnl;
}

void TFmeModuleViewPane::spanActionsBuild() {
    actsLayout_ = new KyActionList(this);
    actsLayout_->setObjectName("actsLayout_");
    actsLayout_->imagesSet(DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr);
    // The span actions stay suspended until spanSelectorsShow shows the panels. Group 1 holds the
    // width actions and group 2 the height actions.
    actsLayout_->stateSet(KyActionList::stateSuspended);
    struct Def {
        KyAction** action;
        const char* name;
        const char* text;
        const char* hint;
        int group;
        const char* image;
        QToolButton* btn;
    };
    const Def defs[] = {
        {&actLayCol1_, "actLayCol1_", "One column", "Use one column for horisontal tile size", 1,
         "hspan1", btnCol1_},
        {&actLayCol2_, "actLayCol2_", "Two columns", "Use two columns for horizontal tile size", 1,
         "hspan2", btnCol2_},
        {&actLayColAll_, "actLayColAll_", "Full width", "Use full tile width", 1, "hspan_full",
         btnColAll_},
        {&actLayRow1_, "actLayRow1_", "One row", "Use single row for tile height", 2, "vspan1",
         btnRow1_},
        {&actLayRow2_, "actLayRow2_", "Two rows", "Use two rows for tile height", 2, "vspan2",
         btnRow2_},
        {&actLayRowAll_, "actLayRowAll_", "Full height", "Use full tile height", 2, "vspan_full",
         btnRowAll_},
    };
    for (const Def& d : defs) {
        KyAction* a = KyModuleViewBinding::actionMake(actsLayout_, d.name, nullptr, d.text, d.hint);
        a->groupIndexSet(d.group);
        a->imageIndexSet(KyUtilities::imageIndexFindByName(actsLayout_->imagesGet(), d.image));
        *d.action = a;
        // A triggered checkable action has toggled itself, also when its
        // handler did not run or refused: the checks follow the spans again.
        connect(a, &QAction::triggered, this, [this] {
            layColsActsAndBtnsCheckUpdate();
            layRowsActsAndBtnsCheckUpdate();
        });
        d.btn->setDefaultAction(a);
        layBtns_ApplyStyleLookup(d.btn);
    }
    // The "all" actions toggle full span: triggered while already full, they go back to a span of
    // 1.
    actLayCol1_->onExecuteSet([this](KyAction*) { spanWset(1); });
    actLayCol2_->onExecuteSet([this](KyAction*) { spanWset(2); });
    actLayColAll_->onExecuteSet([this](KyAction*) { isFullSpanWset(spanW_ != spanFull); });
    actLayRow1_->onExecuteSet([this](KyAction*) { spanHset(1); });
    actLayRow2_->onExecuteSet([this](KyAction*) { spanHset(2); });
    actLayRowAll_->onExecuteSet([this](KyAction*) { isFullSpanHset(spanH_ != spanFull); });
    // Only the 2 and full actions get update handlers, so span 1 is always enabled. With this
    // class's isSpan*supported, which accepts only 1, the other actions are disabled.
    actLayCol2_->onUpdateSet([this](KyAction* a) { a->setEnabled(isSpanWsupported(2, false)); });
    actLayColAll_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(isSpanWsupported(spanFull, false)); });
    actLayRow2_->onUpdateSet([this](KyAction* a) { a->setEnabled(isSpanHsupported(2, false)); });
    actLayRowAll_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(isSpanHsupported(spanFull, false)); });
    // These calls set the initial checks and frames from the current spans.
    layColsActsAndBtnsCheckUpdate();
    layRowsActsAndBtnsCheckUpdate();
}

// Modes and states.

void TFmeModuleViewPane::onModuleViewEvent(KyEventIntf& evt) {
    // Other event ids are ignored. An empty target applies the event to every view.
    const bool isMode = evt.idGet() == Events::moduleViewModeSet;
    if (!isMode && evt.idGet() != Events::moduleViewStateSet) return;
    const KyVariant& p = evt.payloadGet();
    const uint32_t value = Events::valueOf(p);
    const KyString target = Events::viewIdOf(p);
    if (!target.isEmpty() && target != idGet()) return;
    if (isMode)
        viewModeSet(Mode(value));
    else
        viewStateSet(State(value));
}

void TFmeModuleViewPane::viewModeSet(Mode mode) {
    // Setting the same mode does nothing, and viewModeChange may refuse the change. mode_ is
    // updated only after the hooks have run, and the changed event is posted only when the mode
    // actually changes.
    if (mode == mode_) return;
    if (!viewModeChange(mode_, mode)) return;
    mode_ = mode;
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewModeChanged,
                                 Events::payload(idGet(), uint32_t(mode)));
}

void TFmeModuleViewPane::viewStateSet(State state) {
    // This mirrors viewModeSet for states, with viewStateChange able to refuse.
    if (state == state_) return;
    if (!viewStateChange(state_, state)) return;
    state_ = state;
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewStateChanged,
                                 Events::payload(idGet(), uint32_t(state)));
}

bool TFmeModuleViewPane::viewModeChange(Mode oldMode, Mode newMode) {
    // The mode member still holds the old mode while these run.
    if (oldMode == Mode::modeLayout) layoutModeStop();
    if (oldMode == Mode::modeLinking) linkingModeStop();
    if (newMode == Mode::modeLayout) layoutModeStart();
    if (newMode == Mode::modeLinking) linkingModeStart();
    return true;
}

bool TFmeModuleViewPane::viewStateChange(State oldState, State newState) {
    if (oldState == State::stateSelected) selectedStateSet(false);
    if (newState == State::stateSelected) selectedStateSet(true);
    return true;
}

void TFmeModuleViewPane::selectedStateSet(bool selected) {
    // The reorder hint changes only in layout mode; linking mode leaves the hint image as it is.
    if (mode_ == Mode::modeLayout)
        hintImageSet(selected ? "hintTileReorderTarget" : "hintTileReorder");
}

void TFmeModuleViewPane::layoutModeStart() {
    acts_->stateSet(KyActionList::stateSuspended);
    KyUtilities::actionListUpdate(acts_);
    // The list is collected before hit testing is switched off, so it holds exactly the widgets
    // that were hit-testable and can be restored later.
    activeHitTestEnum();
    hitTestSet(false);
    contentsDim(true);
    hintImageSet(state_ == State::stateSelected ? "hintTileReorderTarget" : "hintTileReorder");
    spanSelectorsShow(true);
}

void TFmeModuleViewPane::layoutModeStop() {
    spanSelectorsShow(false);
    contentsDim(false);
    // Only the widgets recorded at mode start are re-enabled. The list is then emptied so the next
    // mode collects a fresh one.
    hitTestSet(true);
    hitTestList_.clear();
    acts_->stateSet(KyActionList::stateNormal);
    KyUtilities::actionListUpdate(acts_);
}

// Unlike layout mode, linking mode does not refresh the actions, set a hint image or show the span
// selectors.
void TFmeModuleViewPane::linkingModeStart() {
    acts_->stateSet(KyActionList::stateSuspended);
    activeHitTestEnum();
    hitTestSet(false);
    contentsDim(true);
}

void TFmeModuleViewPane::linkingModeStop() {
    KyControl::hitTestSet(glyphHint_, false);
    contentsDim(false);
    hitTestSet(true);
    hitTestList_.clear();
    acts_->stateSet(KyActionList::stateNormal);
}

void TFmeModuleViewPane::spanSelectorsShow(bool show) {
    // The span actions follow the panels' visibility, and the panels are raised above the contents
    // while shown.
    actsLayout_->stateSet(show ? KyActionList::stateNormal : KyActionList::stateSuspended);
    for (QFrame* pnl : {pnlLayH_, pnlLayW_}) {
        pnl->setVisible(show);
        if (show) pnl->raise();
    }
    KyUtilities::actionListUpdate(actsLayout_);
}

void TFmeModuleViewPane::hintImageSet(const char* name) {
    TFmeInteractiveMenu::imgUpdate(glyphHint_, name);
}

// Dimming and hit test.

void TFmeModuleViewPane::contentsDim(bool dim) {
    glyphHint_->setVisible(dim);
    if (dim) {
        // Centring happens before raising, so the glyph appears in the middle of the tile.
        hintGlyphCentre();
        glyphHint_->raise();
    }
    opacity_->setEnabled(dim);
    blur_->setEnabled(dim);
}

bool TFmeModuleViewPane::isDimmed() const {
    // The dimmed state is read back from the opacity effect rather than stored separately.
    return opacity_->isEnabled();
}

void TFmeModuleViewPane::hintGlyphCentre() {
    // For example, a 320x240 frame has its centre at (159, 119) and a 64x64 glyph has its centre
    // at (31, 31), so the glyph moves to (128, 88).
    glyphHint_->move(rect().center() - glyphHint_->rect().center());
}

void TFmeModuleViewPane::activeHitTestEnum() {
    hitTestList_.clear();
    activeHitTestEnum(this, hitTestList_);
}

void TFmeModuleViewPane::activeHitTestEnum(QWidget* control, std::vector<QPointer<QWidget>>& list) {
    // A control marked with kPropOwnHitTest is skipped together with everything under it. Only
    // controls whose hit testing is currently on are recorded.
    if (!control || control->property(kPropOwnHitTest).toBool()) return;
    if (KyControl::hitTestGet(control)) list.emplace_back(control);
    // What a control owns: the components it owns that are controls, and the
    // plain widgets of its form. A component shown here but owned elsewhere
    // is its owner's.
    if (auto* c = dynamic_cast<TComponent*>(control))
        for (int i = 0; i < c->ComponentCount(); ++i)
            if (auto* w = dynamic_cast<QWidget*>(c->Components(i))) activeHitTestEnum(w, list);
    // Child widgets that are components are skipped here because they are reached through the
    // component that owns them.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!dynamic_cast<TComponent*>(child)) activeHitTestEnum(child, list);
}

void TFmeModuleViewPane::hitTestSet(bool on) {
    // QPointer entries for widgets destroyed since collection are null and are skipped.
    for (const QPointer<QWidget>& w : hitTestList_)
        if (w) KyControl::hitTestSet(w, on);
}

// Spans.

void TFmeModuleViewPane::spanWset(long span) {
    // If the check throws, spanW_ keeps its old value, and the checks are then refreshed only by
    // the action's triggered connection.
    spanStore(spanW_, span, [&] { isSpanWsupported(span, true); });
    layColsActsAndBtnsCheckUpdate();
}

void TFmeModuleViewPane::spanHset(long span) {
    spanStore(spanH_, span, [&] { isSpanHsupported(span, true); });
    layRowsActsAndBtnsCheckUpdate();
}

void TFmeModuleViewPane::spanStore(long& member, long span, const std::function<void()>& check) {
    // An unchanged span returns before the check runs. For example, spanWset(2) with spanW_ equal
    // to 1 reaches the check, which throws in this class.
    if (span == member) return;
    check();
    member = span;
    layoutUpdatePost();
}

bool TFmeModuleViewPane::isSpanWsupported(long span, bool doThrow) const {
    // Only a span of 1 is accepted here. Any other value returns false, or throws with the span
    // and the view's id when doThrow is set.
    if (span == 1) return true;
    if (doThrow)
        throw KyException("Horizontal Tile span value %d is not supported for '%s'", span, idGet());
    return false;
}

bool TFmeModuleViewPane::isSpanHsupported(long span, bool doThrow) const {
    if (span == 1) return true;
    if (doThrow)
        throw KyException("Vertical Tile span value %d is not supported for '%s'", span, idGet());
    return false;
}

void TFmeModuleViewPane::isFullSpanWset(bool full) {
    // Support for full span is computed even when clearing it, but fullSpanStore uses it only when
    // setting.
    if (fullSpanStore(spanW_, full, isSpanWsupported(spanFull, false),
                      "Full Horizontal Tile span is not supported for '%s'"))
        layColsActsAndBtnsCheckUpdate();
}

void TFmeModuleViewPane::isFullSpanHset(bool full) {
    if (fullSpanStore(spanH_, full, isSpanHsupported(spanFull, false),
                      "Full Vertical Tile span is not supported for '%s'"))
        layRowsActsAndBtnsCheckUpdate();
}

bool TFmeModuleViewPane::fullSpanStore(long& member, bool full, bool supported,
                                       const char* refusal) {
    // Nothing happens if the full state already matches. Clearing always sets the span to 1, while
    // clearing a span that is not full, such as 2, keeps it.
    if ((member == spanFull) == full) return false;
    if (full && !supported) throw KyException(refusal, idGet());
    member = full ? spanFull : 1;
    layoutUpdatePost();
    return true;
}

void TFmeModuleViewPane::isFullSpanSet(bool full) {
    // Setting full requires full support both ways and throws otherwise. Clearing sets both spans
    // to 1, and both sets of checks are refreshed.
    if (isFullSpanGet() == full) return;
    if (full) {
        if (!isSpanWsupported(spanFull, false) || !isSpanHsupported(spanFull, false))
            throw KyException("Full Tile span is not supported for '%s'", idGet());
        spanW_ = spanH_ = spanFull;
    } else {
        // Only a tile full both ways goes back to one cell.
        spanW_ = spanH_ = 1;
    }
    layoutUpdatePost();
    layRowsActsAndBtnsCheckUpdate();
    layColsActsAndBtnsCheckUpdate();
}

void TFmeModuleViewPane::checksApply(long span, const std::array<KyAction*, 3>& actions,
                                     const std::array<KyRectangle*, 3>& frames) {
    // The spans are listed in action order. A span matching none of them unchecks all three and
    // hides every frame.
    const long spans[] = {1, 2, spanFull};
    for (int i = 0; i < 3; ++i) {
        actions[i]->setChecked(span == spans[i]);
        frames[i]->setVisible(actions[i]->isChecked());
    }
}

void TFmeModuleViewPane::layColsActsAndBtnsCheckUpdate() {
    checksApply(spanW_, {actLayCol1_, actLayCol2_, actLayColAll_},
                {rectBtnCol1_, rectBtnCol2_, rectBtnColAll_});
}

void TFmeModuleViewPane::layRowsActsAndBtnsCheckUpdate() {
    checksApply(spanH_, {actLayRow1_, actLayRow2_, actLayRowAll_},
                {rectBtnRow1_, rectBtnRow2_, rectBtnRowAll_});
}

void TFmeModuleViewPane::layoutUpdatePost() const {
    // A resize is announced only in layout mode, and its payload is the object name rather than
    // idGet.
    if (mode_ != Mode::modeLayout) return;
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewResized,
                                 KyVariant(KyString(objectName())));
}

// The command bar.

void TFmeModuleViewPane::cmdShortCutsInit(const KyString& names) {
    // The bar is built at most once, from ';'-separated action names. Names with no matching
    // action are skipped, but the bar is still added; for example, "a;b" gives buttons btna and
    // btnb if both actions exist.
    if (shortCutsBuilt_ || names.isEmpty()) return;
    const KyStringArray tokens = KyStringArray::split(names, ";");
    if (tokens.empty()) return;
    auto* bar = new QFrame(layInfo_);
    bar->setObjectName("cmdBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    KyControl::styleLookupSet(bar, "modulecmdbarstyle");
    bar->setFixedHeight(kCmdButtonSize);
    auto* lay = new QHBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    for (const KyString& name : tokens) {
        KyAction* action = KyUtilities::actionListFind(acts_, name);
        if (!action) continue;
        auto* btn = new QToolButton(bar);
        btn->setObjectName("btn" + name.qt());
        btn->setToolButtonStyle(Qt::ToolButtonIconOnly);
        btn->setFixedSize(kCmdButtonSize, kCmdButtonSize);
        btn->setDefaultAction(action);
        btns_ApplyStyleLookup(btn);
        lay->addWidget(btn);
    }
    lay->addStretch(1);
    // With a bar, the caption height becomes 57 − 2·4 − 24 = 25 pixels.
    layInfo_->layout()->addWidget(bar);
    // Tiles give the caption the strip's whole height; with a bar it keeps
    // one line above the buttons, cut rather than wrapped under them.
    txtId_->setFixedHeight(kStatusHeight - 2 * kStatusPadding - kCmdButtonSize);
    txtId_->setWordWrap(false);
    // A minimum width of 1 lets the layout shrink the unwrapped caption instead of widening the
    // strip.
    txtId_->setMinimumWidth(1);
    cmdBar_ = bar;
    shortCutsBuilt_ = true;
}

void TFmeModuleViewPane::btns_ApplyStyleLookup(QToolButton* btn) {
    // Command buttons get their images tuned to the 24-pixel button size.
    KyUtilities::buttonImgStyleTuneup(btn, false, kCmdButtonSize, kCmdButtonSize, Qt::AlignCenter);
}

void TFmeModuleViewPane::layBtns_ApplyStyleLookup(QToolButton* btn) {
    KyUtilities::buttonImgStyleTuneup(btn, true, 0, 0, Qt::AlignCenter);
}

// Styles.

void TFmeModuleViewPane::doApplyStyles() {
    KyUtilities::styleApply(txtId_, rArea_, true);
}

void TFmeModuleViewPane::onApplyStyleLookup(QObject*) {
    doApplyStyles();
}

void TFmeModuleViewPane::resizeEvent(QResizeEvent* e) {
    TFmeModuleViewBase::resizeEvent(e);
    // The hint glyph is recentred on every resize, even while hidden, so it is in place when
    // dimming shows it.
    if (glyphHint_) hintGlyphCentre();
}

bool TFmeModuleViewPane::eventFilter(QObject* watched, QEvent* e) {
    // A style change on rArea_ reapplies the caption's style from the area. Every event still goes
    // to the base filter, which keeps the state badge in place.
    if (watched == rArea_ && e->type() == QEvent::StyleChange) onApplyStyleLookup(rArea_);
    return TFmeModuleViewBase::eventFilter(watched, e);
}
