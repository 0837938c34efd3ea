/*
 * Implements the RM-05-K tile. The constructor creates the actions. Each action's enabled state is
 * a rule over the module's current mode, checked through enabledBy. Kind changes go through the
 * module as toDmNodeDataOpmodeSet requests. Modifier changes are posted to the device directly.
 * Each fromDmNodeDataOpmode announcement replaces the data frame with one built for the new mode.
 */
#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"

#include "core/events/TrovikEvents.h"
#include "plugins/rm5k_plg/views/TDmNodeDataRM5K.h"
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewNoBgnd.h"

using namespace TrovikEvents;

namespace {

using M = TDmNodeDataRM5K;

uint32_t kindOf(uint32_t mode) {
    return mode & M::kindMask;
}
// A kind is being measured (2 or 3, not 0 or 1).
bool isMeasuring(uint32_t mode) {
    // Masking with 0x0E drops the modifiers and bit 0. So 0x13 gives 2 and passes, while 0x31
    // gives 0 and fails.
    return (mode & 0x0E) >= 2;
}

}  // namespace

TFmeNodeDataViewRM5K::TFmeNodeDataViewRM5K(TComponent* owner) : TFmeNodeDataViewMeter(owner) {
    i18nDomainSet(M::i18nDomain);
    actionsCreate();
}

TFrame* TFmeNodeDataViewRM5K::create(TComponent* owner) {
    return new TFmeNodeDataViewRM5K(owner);
}

KyAction::Handler TFmeNodeDataViewRM5K::enabledBy(bool (*rule)(uint32_t mode)) {
    // Captureless rule lambdas convert to the function pointer. The module and its mode are read
    // again at every update.
    return [this, rule](KyAction* a) {
        TDmNodeDataRM5K* m = meterRM5KonlineGet();
        a->setEnabled(m && rule(m->opmodeGet()));
    };
}

void TFmeNodeDataViewRM5K::actionsCreate() {
    actOpmodeIlluminanceSet_ = actionMake(
        "actOpmodeIlluminanceSet_", "Working mode", "Illuminance", "Illuminance measurements",
        [this](KyAction*) { kindRequest(M::kindIlluminance); },
        enabledBy([](uint32_t m) { return kindOf(m) > 2; }));
    actOpmodeLuminanceSet_ = actionMake(
        "actOpmodeLuminanceSet_", "Working mode", "Luminance", "Luminance measurements",
        [this](KyAction*) { kindRequest(M::kindLuminance); },
        enabledBy([](uint32_t m) { return kindOf(m) > 1 && kindOf(m) != 3; }));
    actDataSaveMake("Save data");
    actOpmodeNormalSet_ = actionMake(
        "actOpmodeNormalSet_", "Working mode", "Normal mode", "Resume normal measurements",
        [this](KyAction*) { modifierSet(0); },
        enabledBy([](uint32_t m) { return isMeasuring(m) && (m & 0x30) != 0; }));
    actOpmodeBgndTrimSet_ = actionMake(
        "actOpmodeBgndTrimSet_", "Working mode", "Trim bgnd.", "Enter background trimming mode",
        [this](KyAction*) { modifierSet(M::modTrimming); },
        enabledBy([](uint32_t m) { return isMeasuring(m) && !(m & M::modTrimming); }));
    actOpmodeAutonomous_ = actionMake(
        "actOpmodeAutonomous_", "Working mode", "Autonomous mode",
        "Start measurements in autonomous mode",
        [this](KyAction*) { modifierSet(M::modAutonomous); },
        enabledBy([](uint32_t m) { return isMeasuring(m) && !(m & M::modAutonomous); }));
    actNodeFindmeMake("Send FindMe command to audibly identify device");
}

TDmNodeDataRM5K* TFmeNodeDataViewRM5K::meterRM5KonlineGet() const {
    return dynamic_cast<TDmNodeDataRM5K*>(meterOnlineGet());
}

void TFmeNodeDataViewRM5K::kindRequest(uint32_t kind) {
    TDmNodeDataRM5K* m = meterRM5KonlineGet();
    if (!m) return;
    // The modifier nibble is kept and only the kind is replaced. For example, 0x12 asking for
    // luminance sends 0x13.
    KyVariant p = KyVariant::collection({(m->opmodeGet() & 0xF0) | kind});
    dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeSet, p);
}

void TFmeNodeDataViewRM5K::modifierSet(uint32_t modifier) {
    // The mode is rebuilt from the kind plus this one modifier, dropping the other. For example,
    // 0x32 set to trimming posts 0x12, and Normal posts 0x02.
    if (TDmNodeDataRM5K* m = meterRM5KonlineGet())
        m->opmodeRpcPost(kindOf(m->opmodeGet()) | modifier);
}

// The tile learns the mode from the module's announcements; it does not ask.
void TFmeNodeDataViewRM5K::onNodeDataSet() {
    TFmeNodeDataViewMeter::onNodeDataSet();
    if (nodeDataGet())
        cmdShortCutsInit("actDataSave_;actOpmodeIlluminanceSet_;actOpmodeLuminanceSet_");
}

void TFmeNodeDataViewRM5K::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    if (id != FromDmNodeData::fromDmNodeDataOpmode) {
        TFmeNodeDataViewMeter::onDmResponse(id, payload);
        return;
    }
    // The mode is the second payload item. A missing item gives 0, which is not measuring, so no
    // frame is built.
    dataFrameCreate(payload.size() > 1 ? payload[1].asUInt32() : 0);
}

void TFmeNodeDataViewRM5K::dataFrameCreate(unsigned long mode) {
    // The old frame goes first, so a non-measuring mode leaves the tile empty.
    dataFramePlace(nullptr);
    if (!isMeasuring(uint32_t(mode))) return;
    // The trimming bit selects the subclass. 0x12 gets the trimming frame, while 0x22 and 0x13 get
    // the standard one.
    TFmeRM5KdataViewStd* frame = (mode & M::modTrimming) ? new TFmeRM5KdataViewNoBgnd(this, mode)
                                                         : new TFmeRM5KdataViewStd(this, mode);
    frame->layoutLoad();
    dataFramePlace(frame);
}

TFmeRM5KdataViewStd* TFmeNodeDataViewRM5K::dataFrameGet() const {
    // The cast holds because dataFrameCreate places only TFmeRM5KdataViewStd or its subclass.
    return static_cast<TFmeRM5KdataViewStd*>(TFmeNodeDataViewMeter::dataFrameGet());
}
