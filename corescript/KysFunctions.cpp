/*
 * Implements the engine functions from one static table, each a plain function over its argument
 * array. They look up an enumeration item by "Enum$$Item" text, read a known family's firmware id
 * from a capabilities record, and make device and node objects. The same table feeds both engine
 * registration and the script host's methods, so a name and argument count added here appear in
 * both places.
 */
#include "corescript/KysFunctions.h"

#include "core/families/TrovikFamilies.h"
#include "corescript/KysDataSave.h"
#include "corescript/KysDevice.h"
#include "corescript/KysFirmwareId.h"
#include "corescript/KysNode.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"

namespace corescript {

const std::vector<KysFunction>& KysFunctions::tableGet() {
    // Built once, on the first call. "devicesDeviceCreate" is listed twice, once for 1 and once
    // for 2 arguments, and both entries bind the same function, which checks the count itself.
    static const std::vector<KysFunction> table = {
        {"enumEval", 1, &KysFunctions::enumEval},
        {"deviceKnownCapsFwIdRead", 2, &KysFunctions::deviceKnownCapsFwIdRead},
        {"devicesDeviceCreate", 1, &KysFunctions::devicesDeviceCreate},
        {"devicesDeviceCreate", 2, &KysFunctions::devicesDeviceCreate},
        {"workspaceNodeCreate", 3, &KysFunctions::workspaceNodeCreate},
        {"tvdbDtableGuessFromDataObject", 1, &KysDataSave::dtableGuess},
        {"tvdbDataSaveQryConstruct", 2, &KysDataSave::saveQryConstruct},
    };
    return table;
}

KyVariant KysFunctions::enumEval(const KyVariantArray& args) {
    const KyString text = args.at(0).asString();
    // sep <= 0 rejects a missing separator (-1) and an empty enumeration name ("$$Serial" gives
    // 0). For "KyFirmwareIdFmtFlag$$Serial", sep is 19, so enumName is "KyFirmwareIdFmtFlag" and
    // itemName is "Serial".
    const int sep = text.qt().indexOf("$$");
    if (sep <= 0) throw KyException("'%s' does not name an enumeration item", text);
    const KyString enumName = text.qt().left(sep);
    const KyString itemName = text.qt().mid(sep + 2);
    const KyClassInfo* info = KyMetaclass::get().classInfoFind(enumName);
    if (!info || !info->isKindOf("KyEnumeration"))
        throw KyException("'%s' names no registered enumeration", text);
    // An enumeration is reached through its class method "instance", which KysFirmwareIdFlag
    // registers. A class that yields no enumeration object fails the same way as an unknown name.
    auto e = info->classMethodCall("instance", {}).asIntf<KyEnumerationIntf>();
    if (!e) throw KyException("'%s' names no registered enumeration", text);
    return KyVariant(e->itemValueGet(itemName));
}

KyVariant KysFunctions::deviceKnownCapsFwIdRead(const KyVariantArray& args) {
    // The capabilities carry the firmware id, so the master is not asked again.
    const auto caps = args.at(1).asIntf<KyRpcRecord>();
    if (!caps || caps->classNameGet() != KyRpcProtocol::kClassDeviceCaps) return {};
    const KyVariant id = KysFirmwareId::fromValue(caps->fieldGet("fwId"));
    const auto f = id.asIntf<KysFirmwareId>();
    // Only a firmware id whose device type belongs to a known family is returned. A record that is
    // not capabilities, a missing "fwId", or a value that is no firmware id all give empty.
    if (!f || !TrovikFamilies::ofDevType(f->get_devType())) return {};
    return id;
}

KyVariant KysFunctions::devicesDeviceCreate(const KyVariantArray& args) {
    // With one argument the device gets an empty variant as its second constructor argument.
    return KyVariant(kyMake<KysDevice>(args.at(0), args.size() > 1 ? args[1] : KyVariant()));
}

KyVariant KysFunctions::workspaceNodeCreate(const KyVariantArray& args) {
    if (!args.at(1).asIntf<KysDevice>()) return {};
    // The device is checked first because set_device throws on a non-device. The node is made
    // without an owner, and set_owner then weakens an object reference.
    auto node = kyMake<KysNode>(KyVariant(), args[1]);
    node->set_owner(args.at(0));
    return KyVariant(node);
}

}  // namespace corescript
