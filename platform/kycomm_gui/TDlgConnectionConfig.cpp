/*
 * Builds the connection dialog around one reflected-class configuration pane. init fills the pane
 * with the registered channel classes and picks a default, masterSet shows an existing master's
 * channel, and configuredMasterGet makes a new master from what the pane holds. The pane calls
 * formPrepare on the forms it prepares, which puts the enumerated port names on the first setting
 * and the fixed speed list on "speed". done builds a master only to check the entries, and
 * onPaneSizeChanged resizes the dialog when the pane's content changes size.
 */
#include "kycomm_gui/TDlgConnectionConfig.h"

#include <QLayout>

#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TFmeReflectedClassConfigPane.h"

namespace {

const char* const kEnumerate = "enumerate";
const char* const kSpeed = "speed";

// The enumeration with every kind of port asked for: its class method takes
// up to two flags (real ports, simulated ones).
KyVariant portsEnumerate(const KyClassInfo& info) {
    // Tries arity 2, then 1, then 0, and calls the first one found with that many true flags; a
    // class with only a one-argument enumerate gets [true].
    for (unsigned n = 2;; --n) {
        if (info.hasClassMethod(kEnumerate, n))
            return info.classMethodCall(kEnumerate, KyVariantArray(n, KyVariant(true)));
        // Checked after the lookup and before the decrement, so arity 0 is still tried and the
        // unsigned counter never wraps below zero.
        if (n == 0) return {};
    }
}

// The names of the entries: [name, kind] collections or plain names.
KyStringArray portNamesOf(const KyVariant& entries) {
    KyStringArray names;
    for (const KyVariant& e : entries.items())
        names.push_back(e.isCollection() && e.count() ? e.item(0).asString() : e.asString());
    return names;
}

KyString defaultClassOf(const KyStringArray& classes) {
    const KyString uart = KyChannelIoUart::classNameGetStatic();
    // An empty list also yields the serial class, so the pane is given a class name in both
    // branches.
    if (classes.contains(uart) || classes.empty()) return uart;
    return classes[0];
}

}  // namespace

TDlgConnectionConfig::TDlgConnectionConfig(TComponent* owner) : TDlgBase(owner) {
    captionSet("Connection settings");
    fmeChannel_ = new TFmeReflectedClassConfigPane(this, layContents_);
    fmeChannel_->nameSet("fmeChannel_");
    fmeChannel_->setObjectName("fmeChannel_");
    fmeChannel_->classLabelSet("Channel:");
    fmeChannel_->formPrepareSet([this](TFmeReflectedClassConfigForm& form) { formPrepare(form); });
    contentsLayoutGet()->addWidget(fmeChannel_, 1);
    connect(fmeChannel_, &TFmeReflectedClassConfigPane::contentSizeChanged, this,
            [this](int w, int h) { onPaneSizeChanged(fmeChannel_, w, h); });
    clientSizeDesignSet(420, 180);
    clientSizeMinSet(360, 100);
}

KyStringArray TDlgConnectionConfig::channelClassesGet() {
    KyClassRegistry& registry = KyClassRegistry::instanceGet();
    KyStringArray classes;
    for (const KyString& name : registry.classNamesGet()) {
        const KyClassInfo* info = registry.classFind(name);
        // A class needs a zero-argument "new" and an enumerate taking 0, 1 or 2 arguments, the
        // arities portsEnumerate tries.
        if (!info || !info->hasClassMethod("new", 0)) continue;
        if (info->hasClassMethod(kEnumerate, 0) || info->hasClassMethod(kEnumerate, 1) ||
            info->hasClassMethod(kEnumerate, 2))
            classes.push_back(name);
    }
    return classes;
}

KyStringArray TDlgConnectionConfig::speedsGet() {
    return KyStringArray{"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
}

void TDlgConnectionConfig::init() {
    const KyStringArray classes = channelClassesGet();
    std::vector<std::pair<KyString, KyString>> offered;
    for (const KyString& name : classes) {
        const KyClassInfo* info = KyClassRegistry::instanceGet().classFind(name);
        const KyString descr = info ? info->descriptionGet() : KyString();
        // The shown label falls back to the class name when the class has no description or is not
        // found.
        offered.emplace_back(name, descr.isEmpty() ? name : descr);
    }
    fmeChannel_->classesSet(offered);
    fmeChannel_->classSet(defaultClassOf(classes));
}

void TDlgConnectionConfig::masterSet(const KyIntfPtr<KyRpcMasterIntf>& master) {
    // Without a master, or with a channel that is not reflected, the pane shows the default class
    // instead.
    const auto channel = master ? master->channel().query<KyReflectedClassIntf>()
                                : KyIntfPtr<KyReflectedClassIntf>();
    if (channel)
        fmeChannel_->objectSet(channel);
    else
        fmeChannel_->classSet(defaultClassOf(channelClassesGet()));
}

KyIntfPtr<KyRpcMasterIntf> TDlgConnectionConfig::configuredMasterGet() const {
    const KyString className = fmeChannel_->classNameGet();
    const auto channel = KyMetaclass::get().objectNew(className).asIntf<KyChannelIoIntf>();
    const auto settings = channel.query<KyReflectedClassIntf>();
    // Also covers a class that makes no object or whose object is not a channel, since query on an
    // empty pointer stays empty.
    if (!channel || !settings) throw KyException("'%s' is not a channel class", className);
    // The form's settings go to the new channel object, never to the channel shown by masterSet.
    fmeChannel_->formGet()->objectApply(*settings);
    auto master = KyRpcMaster::create();
    master->channelSet(channel);
    master->replyTimeoutSet(kReplyTimeoutMs);
    return KyIntfPtr<KyRpcMasterIntf>(master.get());
}

void TDlgConnectionConfig::done(int result) {
    // OK on a visible dialog builds a throwaway master only to test the entries; on failure the
    // base done is skipped, so the dialog stays open.
    if (isPositive(result) && isVisible()) {
        try {
            configuredMasterGet();
        } catch (...) {
            KyUtilities::errorShow(KyException::currentMessageGet());
            return;
        }
    }
    TDlgBase::done(result);
}

int TDlgConnectionConfig::buttonBarHeightGet() const {
    return layBtns_->sizeHint().height() + layout()->spacing();
}

void TDlgConnectionConfig::onPaneSizeChanged(TFmeReflectedClassConfigPane* pane, int, int) {
    // A hidden dialog's layouts learn of the new size only when told.
    for (QWidget* w = pane; w && w != this; w = w->parentWidget()) {
        w->updateGeometry();
        if (w->layout()) w->layout()->invalidate();
    }
    layout()->invalidate();
    layout()->activate();
    const QSize hint = sizeHint();
    // The width never drops below the current width; the height follows the hint. Width 500, hint
    // 420, minimum 360 gives 500; hint height 240, minimum 100 gives 240.
    const QSize target(std::max(width(), std::max(minimumWidth(), hint.width())),
                       std::max(minimumHeight(), hint.height()));
    if (target == size()) return;
    resize(target);
    // Only a shown dialog is repositioned; a hidden one just takes the new size.
    if (isVisible()) KyUtilities::formPositionFix(this);
}

void TDlgConnectionConfig::formPrepare(TFmeReflectedClassConfigForm& form) const {
    const KyStringArray& props = form.propertyNamesGet();
    const KyClassInfo* info =
        KyClassRegistry::instanceGet().classFind(form.dataSourceGet()->classNameGet());
    // The first setting is where the channel goes: the names its class enumerates.
    if (info && !props.empty() && props[0] != kSpeed) {
        try {
            form.choicesSet(props[0], portNamesOf(portsEnumerate(*info)));
        } catch (...) {
            // A failed enumeration is only logged; the form keeps a free-text port and still gets
            // the speed list below.
            KyLog::error("Listing the ports of '%s': %s", info->nameGet(),
                         KyException::currentMessageGet());
        }
    }
    form.choicesSet(kSpeed, speedsGet());
}
