/*
 * Implements the meter's view, which has a contents box whose vertical layout ends in a stretch
 * and an optional power panel in the extra area. It holds one replaceable data frame at the top
 * and actions whose texts are translated in the plug-in's domain. A node change points the power
 * panel and the frame at the module's sources. dataFramePlace both swaps the frame and toggles the
 * no-data prompt, and action texts are kept so they can be translated again when strings update.
 */
#include "coregui/meter/TFmeNodeDataViewMeter.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/meter/KyMeterI18n.h"
#include "coregui/meter/TDmNodeDataMeter.h"
#include "coregui/views/TFmeDataSourceView.h"
#include "coregui/views/TFmePowerMeter.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"

using namespace TrovikEvents;

TFmeNodeDataViewMeter::TFmeNodeDataViewMeter(TComponent* owner, Power power)
    : TFmeNodeDataView(owner), i18nDomain_(KyStringI18n::defaultDomain) {
    // The contents layout must exist before dataFramePlace, which reads it and inserts into it.
    contentsBuild();
    if (power != Power::none) {
        pwr_ = new TFmePowerMeter(this);
        pwr_->setObjectName("pwr_");
        pwr_->parentSet(layExtra_);
        KyControl::hitTestSet(pwr_, false);
        // This tag is the class name onNodeDataSet passes to dataSourceFind to locate the power
        // panel's source.
        KyControl::tagStringSet(pwr_, powerClassName);
        auto* lay = new QVBoxLayout(layExtra_);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(pwr_);
        // A power value other than none and shown still builds the panel but keeps the extra area
        // hidden.
        layExtra_->setVisible(power == Power::shown);
    }
    // No frame is placed yet, so the no-data prompt shows.
    noDataPromptShow(true);
}

TFmeNodeDataViewMeter::~TFmeNodeDataViewMeter() {
    dataFramePlace(nullptr);
}

void TFmeNodeDataViewMeter::contentsBuild() {
    auto* box = layContents_->widget();
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addStretch(1);
}

void TFmeNodeDataViewMeter::onNodeDataSet() {
    actionImagesSet();
    TDmNodeData* nd = nodeDataGet();
    if (pwr_) {
        // Without a node the panel gets no source and is marked offline.
        pwr_->sourceSet(nd ? nd->dataSourceFind(KyControl::tagStringGet(pwr_)) : nullptr);
        if (!nd) pwr_->onlineSet(false);
    }
    if (dataFrame_) dataFrame_->sourceSet(nd ? nd->liveDataSourceGet() : nullptr);
}

void TFmeNodeDataViewMeter::onNodeDataStateChange(unsigned long state) {
    TFmeNodeDataView::onNodeDataStateChange(state);
    // Every state other than stateOffline counts as online for the power panel.
    if (pwr_) pwr_->onlineSet(state != TDmNodeData::stateOffline);
}

void TFmeNodeDataViewMeter::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    TFmeNodeDataView::onDmResponse(id, payload);
}

TDmNodeDataMeter* TFmeNodeDataViewMeter::meterGet() const {
    // Null when there is no node or the node is not a meter module.
    return dynamic_cast<TDmNodeDataMeter*>(nodeDataGet());
}

TDmNodeDataMeter* TFmeNodeDataViewMeter::meterOnlineGet() const {
    TDmNodeDataMeter* m = meterGet();
    return m && m->isActive() ? m : nullptr;
}

void TFmeNodeDataViewMeter::dataFramePlace(TFmeDataSourceView* frame) {
    if (dataFrame_) {
        // The old frame is detached and its source cleared before it is deleted.
        dataFrame_->parentSet(nullptr);
        dataFrame_->sourceSet(nullptr);
        delete dataFrame_;
        dataFrame_ = nullptr;
    }
    dataFrame_ = frame;
    if (frame) {
        auto* lay = static_cast<QVBoxLayout*>(layContents_->widget()->layout());
        frame->parentSet(layContents_->widget());
        // Index 0 places the frame above the trailing stretch, pinned to the top.
        lay->insertWidget(0, frame, 0, Qt::AlignTop);
        frame->show();
        // Without a node the frame stays sourceless until onNodeDataSet gives it one.
        if (TDmNodeData* nd = nodeDataGet()) frame->sourceSet(nd->liveDataSourceGet());
    }
    noDataPromptShow(frame == nullptr);
}

KyAction* TFmeNodeDataViewMeter::actionMake(const char* name, const char* category,
                                            const char* text, const char* hint,
                                            KyAction::Handler execute, KyAction::Handler update) {
    auto* a = new KyAction(acts_, name);
    // The texts are recorded so onI18nStringsUpdate can apply them again. The action starts
    // disabled until its update handler enables it.
    actionTexts_.push_back({a, category, text, hint});
    actionTextsApply(actionTexts_.back());
    a->setEnabled(false);
    a->onExecuteSet(std::move(execute));
    a->onUpdateSet(std::move(update));
    return a;
}

void TFmeNodeDataViewMeter::actionTextsApply(const ActionTexts& t) const {
    t.action->categorySet(KyMeterI18n::translate(t.category, i18nDomain_).qt());
    t.action->setText(KyMeterI18n::translate(t.text, i18nDomain_).qt());
    t.action->hintSet(KyMeterI18n::translate(t.hint, i18nDomain_).qt());
}

void TFmeNodeDataViewMeter::onI18nStringsUpdate(QObject* sender) {
    for (const ActionTexts& t : actionTexts_) actionTextsApply(t);
    // The no-data prompt translates in the program's domain, not the plug-in's.
    txtNoDataPrompt_->setText(KyStringI18n::translate("No data available").qt());
    TFmeNodeDataView::onI18nStringsUpdate(sender);
}

KyAction* TFmeNodeDataViewMeter::actDataSaveMake(const char* hint) {
    actDataSave_ = actionMake(
        "actDataSave_", "Data", "Save", hint,
        [this](KyAction*) {
            // Only a GUI module can save with a prompt; any other node makes this do nothing.
            if (auto* gui = dynamic_cast<TDmNodeDataGui*>(nodeDataGet())) gui->saveWithPrompt();
        },
        [this](KyAction* a) {
            TDmNodeData* nd = nodeDataGet();
            a->setEnabled(nd && nd->canSave());
        });
    return actDataSave_;
}

KyAction* TFmeNodeDataViewMeter::actNodeFindmeMake(const char* hint) {
    actNodeFindme_ = actionMake(
        "actNodeFindme_", "Service", "Find device", hint,
        [this](KyAction*) {
            TDmNodeData* nd = nodeDataGet();
            // The find-me request is posted only to an active node, and its answer is not read.
            if (nd && nd->isActive())
                KyWorkspace::rpcRequestPost(nd->idGet(), TDmNodeDataMeter::rpcFindMe);
        },
        [this](KyAction* a) {
            TDmNodeData* nd = nodeDataGet();
            a->setEnabled(nd && nd->isActive());
        });
    return actNodeFindme_;
}
