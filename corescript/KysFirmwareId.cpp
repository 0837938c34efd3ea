/*
 * Implements the firmware identification object: five parts kept together under one lock, a
 * converter from the protocol's firmware-id record, the reflected class table, and comparisons.
 * asString, comparePartial and isEqual all read the parts through partsGet, which copies them
 * under the lock, so each works on a consistent snapshot. Parts are selected with the part flags
 * that partItemsGet lists for scripts.
 */
#include "corescript/KysFirmwareId.h"

#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"

namespace corescript {

KysFirmwareId::KysFirmwareId(uint32_t devType, uint32_t serial, const KyString& descrShort,
                             const KyString& descr, const KyString& version)
    : parts_{devType, serial, descrShort, descr, version} {}

KyVariant KysFirmwareId::fromValue(const KyVariant& value) {
    // An object that already is a firmware id is returned as it is; any value other than a
    // firmware-id record gives an empty variant.
    if (value.asIntf<KysFirmwareId>()) return value;
    const auto rec = value.asIntf<KyRpcRecord>();
    if (!rec || rec->classNameGet() != KyRpcProtocol::kClassFirmwareId) return {};
    return KyVariant(kyMake<KysFirmwareId>(
        rec->fieldGet("devType").asUInt32(), rec->fieldGet("serial").asUInt32(),
        rec->fieldGet("descrShort").asString(), rec->fieldGet("descr").asString(),
        rec->fieldGet("version").asString()));
}

const KyClassInfo& KysFirmwareId::classInfoGetStatic() {
    using F = KysFirmwareId;
    static const KyClassInfo info(
        className, "A device's firmware identification", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<F>()); });
            c.propertyAdd("devType", &F::get_devType, &F::set_devType)
                .persistentSet()
                .labelSet("Device type");
            c.propertyAdd("serial", &F::get_serial, &F::set_serial)
                .persistentSet()
                .labelSet("Serial number");
            c.propertyAdd("descrShort", &F::get_descrShort, &F::set_descrShort)
                .persistentSet()
                .labelSet("Model");
            c.propertyAdd("descr", &F::get_descr, &F::set_descr)
                .persistentSet()
                .labelSet("Description");
            c.propertyAdd("version", &F::get_version, &F::set_version)
                .persistentSet()
                .labelSet("Firmware version");
            c.methodAdd("asString", &F::asString).descriptionSet("The selected parts as text");
            c.methodAdd("comparePartial", &F::comparePartial)
                .descriptionSet("0 when the selected parts agree");
        });
    return info;
}

KysFirmwareId::Parts KysFirmwareId::partsGet() const {
    std::lock_guard<std::mutex> l(lock_);
    // Returns a copy, so callers hold no lock while they compare or format the parts.
    return parts_;
}

uint32_t KysFirmwareId::get_devType() const {
    return partsGet().devType;
}
uint32_t KysFirmwareId::get_serial() const {
    return partsGet().serial;
}
KyString KysFirmwareId::get_descrShort() const {
    return partsGet().descrShort;
}
KyString KysFirmwareId::get_descr() const {
    return partsGet().descr;
}
KyString KysFirmwareId::get_version() const {
    return partsGet().version;
}

void KysFirmwareId::set_devType(uint32_t v) {
    std::lock_guard<std::mutex> l(lock_);
    parts_.devType = v;
}
void KysFirmwareId::set_serial(uint32_t v) {
    std::lock_guard<std::mutex> l(lock_);
    parts_.serial = v;
}
void KysFirmwareId::set_descrShort(const KyString& v) {
    std::lock_guard<std::mutex> l(lock_);
    parts_.descrShort = v;
}
void KysFirmwareId::set_descr(const KyString& v) {
    std::lock_guard<std::mutex> l(lock_);
    parts_.descr = v;
}
void KysFirmwareId::set_version(const KyString& v) {
    std::lock_guard<std::mutex> l(lock_);
    parts_.version = v;
}

KyString KysFirmwareId::asString(uint32_t flags) const {
    const Parts p = partsGet();
    QStringList out;
    // Parts are always written in this order, whatever order the flags were given in, joined by
    // single spaces. For example, DescrShort|Serial with model "X" and serial 12 gives "X #12",
    // and no flags give empty text.
    if (flags & DescrShort) out << p.descrShort.qt();
    if (flags & Descr) out << p.descr.qt();
    if (flags & DevType) out << QString("type %1").arg(p.devType);
    if (flags & Serial) out << QString("#%1").arg(p.serial);
    if (flags & Version) out << "v" + p.version.qt();
    return out.join(' ');
}

uint32_t KysFirmwareId::differenceGet(const Parts& a, const Parts& b) {
    // Each differing part sets its own flag; for example, two ids that differ only in version give
    // Version alone.
    const auto bit = [](bool differs, uint32_t flag) { return differs ? flag : 0u; };
    return bit(a.devType != b.devType, DevType) | bit(a.serial != b.serial, Serial) |
           bit(a.descrShort != b.descrShort, DescrShort) | bit(a.descr != b.descr, Descr) |
           bit(a.version != b.version, Version);
}

uint32_t KysFirmwareId::comparePartial(const KyVariant& other, uint32_t flags) const {
    const KyVariant id = fromValue(other);
    const auto o = id.asIntf<KysFirmwareId>();
    // A value that is no firmware id differs in every selected part.
    if (!o) return flags & All;
    // The same object agrees with itself, so its parts are not read.
    if (o.get() == this) return 0;
    return differenceGet(partsGet(), o->partsGet()) & flags;
}

bool KysFirmwareId::isEqual(const KyBaseIntf* other) const {
    if (other == this) return true;
    const auto* o = dynamic_cast<const KysFirmwareId*>(other);
    // Equality looks at device type and serial number only, so the same instrument with other
    // firmware or description text counts as equal.
    return o && (differenceGet(partsGet(), o->partsGet()) & (DevType | Serial)) == 0;
}

std::vector<KyEnumerationIntf::Item> KysFirmwareId::partItemsGet(bool withAll) {
    std::vector<KyEnumerationIntf::Item> items = {
        {"DevType", DevType, "Device type"},      {"Serial", Serial, "Serial number"},
        {"DescrShort", DescrShort, "Model"},      {"Descr", Descr, "Description"},
        {"Version", Version, "Firmware version"},
    };
    // All is offered only when asked for, and is appended after the single parts.
    if (withAll) items.push_back({"All", All, "All parts"});
    return items;
}

}  // namespace corescript
