/*
 * Builds the logger's tile: a Configure action and a vertical stack of micro views, one per linked
 * node, keyed by the hash of the node id. Link and unlink notices add or remove a view. Activation
 * walks the module's current links again, so links that exist before the tile is bound also get
 * views. Views go into a box layout that is created on first use and ends in a stretch, so they
 * pack at the top in the order they arrive.
 */
#include "plugins/logging_plg/views/TFmeHyperModuleViewLogger.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "coregui/shell/KyNodeDataViewFactory.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/logging_plg/logic/TDmHyperModuleLogger.h"

namespace {
constexpr int kViewGap = 2;  // below each micro view

// The box the micro views stack in, top down in the order they came.
QVBoxLayout* stackGet(QScrollArea* contents) {
    QWidget* box = contents->widget();
    // A later call reuses the layout. The first call creates it with the stretch as its only item,
    // and microViewAdd relies on the stretch staying last.
    if (auto* lay = qobject_cast<QVBoxLayout*>(box->layout())) return lay;
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(kViewGap);
    lay->addStretch(1);
    return lay;
}
}  // namespace

TFmeHyperModuleViewLogger::TFmeHyperModuleViewLogger(TComponent* owner)
    : TFmeHyperModuleView(owner) {
    setObjectName("FmeHyperModuleViewLogger");
    layExtra_->setVisible(true);
    actModuleConfigure_ = new KyAction(acts_, "actModuleConfigure_");
    actionTextsApply();
    // Starts disabled; the update handler enables it once it finds a bound module.
    actModuleConfigure_->setEnabled(false);
    actModuleConfigure_->onExecuteSet([this](KyAction* a) { actModuleConfigure_Execute(a); });
    actModuleConfigure_->onUpdateSet([this](KyAction* a) { actModuleConfigure_Update(a); });
}

TFmeHyperModuleViewLogger::~TFmeHyperModuleViewLogger() {
    // The frames are the tile's components and go with it.
    microViews.clear();
}

TFrame* TFmeHyperModuleViewLogger::create(TComponent* owner) {
    return new TFmeHyperModuleViewLogger(owner);
}

void TFmeHyperModuleViewLogger::actionTextsApply() {
    using L = TDmHyperModuleLogger;
    actModuleConfigure_->categorySet(L::textI18n("Module").qt());
    actModuleConfigure_->setText(L::textI18n("Configure").qt());
    actModuleConfigure_->hintSet(L::textI18n("Configure logger module").qt());
}

void TFmeHyperModuleViewLogger::onI18nStringsUpdate(QObject* sender) {
    actionTextsApply();
    TFmeHyperModuleView::onI18nStringsUpdate(sender);
}

bool TFmeHyperModuleViewLogger::isSpanHsupported(long span, bool doThrow) const {
    // A span of 3, for example, is refused, and with doThrow the error names the tile's id.
    if (span == 1 || span == 2 || span == spanFull) return true;
    if (doThrow)
        throw KyException::plain(KyString::format(
            TDmHyperModuleLogger::textI18n("Vertical Tile span value %d is not supported for '%s'"),
            int(span), idGet()));
    return false;
}

void TFmeHyperModuleViewLogger::onNodeDataLinked(const KyString& nodeId, bool linked) {
    TFmeHyperModuleView::onNodeDataLinked(nodeId, linked);
    if (linked)
        microViewAdd(nodeId);
    else
        microViewRemove(nodeId);
}

void TFmeHyperModuleViewLogger::onActiveSet(bool active) {
    TFmeHyperModuleView::onActiveSet(active);
    // microViewAdd skips keys it already holds, so only links without a view get one here.
    if (TDmHyperModule* hm = hyperModuleGet())
        for (const KyString& id : hm->linkedDataGet()) microViewAdd(id);
}

void TFmeHyperModuleViewLogger::microViewAdd(const KyString& nodeId) {
    const uint64_t key = nodeId.hashGet();
    if (microViews.count(key)) return;
    TFrame* view = KyNodeDataViewFactory::instanceGet()->create(
        this, nodeId, KyNodeDataViewFlavour::flavourMicro);
    if (!view) return;  // the device type has no micro view
    QVBoxLayout* stack = stackGet(layContents_);
    // count()-1 is the stretch's index: with two views and the stretch, count is 3 and the new
    // view goes to index 2.
    stack->insertWidget(stack->count() - 1, view);  // above the closing stretch
    view->show();
    microViews[key] = view;
}

void TFmeHyperModuleViewLogger::microViewRemove(const KyString& nodeId) {
    const auto it = microViews.find(nodeId.hashGet());
    if (it == microViews.end()) return;
    TFrame* view = it->second;
    // The entry is erased first so no lookup returns the frame once it is deleted; the frame is
    // hidden and detached from the tile before it goes.
    microViews.erase(it);
    view->hide();
    view->setParent(nullptr);
    delete view;
}

void TFmeHyperModuleViewLogger::actModuleConfigure_Execute(KyAction*) {
    if (TDmHyperModule* hm = hyperModuleGet()) hm->edit();
}

void TFmeHyperModuleViewLogger::actModuleConfigure_Update(KyAction* sender) {
    TDmHyperModule* hm = hyperModuleGet();
    // Enabled only while a module is bound and not active.
    sender->setEnabled(hm && !hm->activeGet());
}
