#include "plugins/logging_plg/views/TFmeHyperModuleViewLogger.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "coregui/views/KyNodeDataViewFactory.h"
#include "kycore/KyException.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"

namespace {
constexpr int kViewGap = 2;  // below each micro view

// The box the micro views stack in, top down in the order they came.
QVBoxLayout* stackGet(QScrollArea* contents) {
    QWidget* box = contents->widget();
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
    actModuleConfigure_->categorySet("Module");
    actModuleConfigure_->setText("Configure");
    actModuleConfigure_->hintSet("Configure logger module");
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

bool TFmeHyperModuleViewLogger::isSpanHsupported(long span, bool doThrow) const {
    if (span == 1 || span == 2 || span == spanFull) return true;
    if (doThrow)
        throw KyException("Vertical Tile span value %d is not supported for '%s'", int(span),
                          idGet());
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
    stack->insertWidget(stack->count() - 1, view);  // above the closing stretch
    view->show();
    microViews[key] = view;
}

void TFmeHyperModuleViewLogger::microViewRemove(const KyString& nodeId) {
    const auto it = microViews.find(nodeId.hashGet());
    if (it == microViews.end()) return;
    TFrame* view = it->second;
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
    sender->setEnabled(hm && !hm->activeGet());
}
