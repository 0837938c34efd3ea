/*
 * Hosts the hub's file tree inside the meter tile and links it to the node's data module. Ticking
 * files in the tree sends the checked paths and names to the module. A fromDmNodeDataFileList
 * response replaces the tree, and "Refresh files" asks the module to list the files again. The
 * node's state only switches the tree between editable and read-only; the tree is never hidden.
 */
#include "plugins/vun01_plg/views/TFmeNodeDataViewVun.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "kycore_gui/KyActionList.h"
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"
#include "plugins/vun01_plg/views/TFmeVunFileSystemStructView.h"

using namespace TrovikEvents;

TFmeNodeDataViewVun::TFmeNodeDataViewVun(TComponent* owner) : TFmeNodeDataViewMeter(owner) {
    i18nDomainSet(TDmNodeDataVun::i18nDomain);
    fsView_ = new TFmeVunFileSystemStructView(this);
    fsView_->setObjectName("fsView_");
    // The static_cast relies on the base's content widget having a QVBoxLayout.
    auto* lay = static_cast<QVBoxLayout*>(layContents_->widget()->layout());
    fsView_->parentSet(layContents_->widget());
    // The tree goes at index 0 with stretch 1, so it sits above whatever the base already put in
    // the layout.
    lay->insertWidget(0, fsView_, 1);
    lay->setStretch(lay->count() - 1, 0);  // the tree takes the height, not the spacer below
    noDataPromptShow(false);
    fsView_->onSelectionChange = [this] { selectionChanged(); };
    actionsCreate();
}

TFrame* TFmeNodeDataViewVun::create(TComponent* owner) {
    return new TFmeNodeDataViewVun(owner);
}

void TFmeNodeDataViewVun::actionsCreate() {
    actDataSaveMake("Download and save selected files");
    actDataFsRefresh_ = actionMake(
        "actDataFsRefresh_", "Data", "Refresh files", "Refresh file system view",
        [this](KyAction*) {
            // The new list comes back later through onDmResponse as fromDmNodeDataFileList.
            if (TDmNodeDataVun* m = vunGet()) m->filesEnumerate();
        },
        [this](KyAction* a) {
            TDmNodeDataVun* m = vunGet();
            // The action is enabled only if the module is a TDmNodeDataVun, is active and is not
            // busy.
            a->setEnabled(m && m->isActive() && !m->isBusy());
        });
    // Both actions are placed right after the base's first two entries.
    acts_->actionMove(actDataSave_, actionsPos);
    acts_->actionMove(actDataFsRefresh_, actionsPos + 1);
}

void TFmeNodeDataViewVun::onI18nStringsUpdate(QObject* sender) {
    TFmeNodeDataViewMeter::onI18nStringsUpdate(sender);
    fsView_->textsTranslate(i18nDomainGet());
}

TDmNodeDataVun* TFmeNodeDataViewVun::vunGet() const {
    return dynamic_cast<TDmNodeDataVun*>(nodeDataGet());
}

void TFmeNodeDataViewVun::selectionChanged() {
    if (!nodeDataGet()) return;
    // The payload holds two parallel lists, paths then names, and both are empty while the tree is
    // read-only.
    KyVariant p = KyVariant::collection(
        {KyVariant(fsView_->selectedPathsGet()), KyVariant(fsView_->selectedNamesGet())});
    dmRequestPost(ToDmNodeData::toDmNodeDataDownloadListSet, p);
}

void TFmeNodeDataViewVun::onNodeDataStateChange(unsigned long state) {
    TFmeNodeDataViewMeter::onNodeDataStateChange(state);
    noDataPromptShow(false);  // the tree stays; offline only makes it read-only
    // The earlier state is kept so the selection is re-sent only on the change from read-only to
    // editable, and only when something is checked.
    const bool wasReadOnly = fsView_->isReadOnly();
    fsView_->readOnlySet(state == TDmNodeData::stateOffline);
    // Changes while offline sent empty lists.
    if (wasReadOnly && !fsView_->isReadOnly() && !fsView_->selectedPathsGet().empty())
        selectionChanged();
}

void TFmeNodeDataViewVun::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    if (id != FromDmNodeData::fromDmNodeDataFileList) {
        TFmeNodeDataViewMeter::onDmResponse(id, payload);
        return;
    }
    // The tree is payload[1]. A shorter payload passes an empty KyVariant, which fileListSet
    // ignores, so the old tree stays.
    fsView_->fileListSet(payload.size() > 1 ? payload[1] : KyVariant());
}
