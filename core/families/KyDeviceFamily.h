#pragma once
// What the program knows of one device family, as one row of data: the
// device types it claims, its record classes, its requests, how its readings
// are stored and where its plug-in keeps its pictures. The rows themselves
// are in TrovikFamilies.h; the core script, the meter modules, the
// simulator and the tests read them, so a family is described once.
//
// Plain constant data: safe from any thread.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "kycore/KyVariant.h"

// One field of a record class, as the core script declares it as a property.
struct KyFamilyField {
    const char* name;
    const char* type;             // a property type name of the class registry
    const char* label = nullptr;  // what the layout dialog lists; the name when none
};

// A record class the family's devices answer with, and its fields.
struct KyFamilyRecordClass {
    const char* name;
    const char* description;
    std::vector<KyFamilyField> fields;
};

// One data-table column and the record property that fills it.
struct KyFamilyColumn {
    const char* column;
    const char* property;
    // Filled only while the record's "hasOutdoors" is true (else null): the
    // outdoor field and the attenuations mean nothing without it.
    bool needsOutdoors = false;
};

// A record class that can be stored in a data table, with its columns. The
// session id and the time stamp come first in every row and are not listed.
struct KyFamilySaveShape {
    const char* className;
    const char* table;
    std::vector<KyFamilyColumn> columns;
};

// The data table a reading goes to: `whenKey` while the selector equals
// `key`, else `otherwise`. The selector is nothing (always `otherwise`), the
// kind nibble of the working mode (the luminance rule of the RM-05-K, which
// the stored record carries in its "opmode" too), or the view mode.
struct KyFamilyDtableRule {
    enum By { byNothing, byOpmodeKind, byViewMode };
    static constexpr uint32_t opmodeKindMask = 0x0F;

    By by = byNothing;
    uint32_t key = 0;
    const char* whenKey = nullptr;
    const char* otherwise = nullptr;

    const char* tableOf(uint32_t opmode, uint32_t viewMode) const {
        const uint32_t selector = by == byOpmodeKind ? (opmode & opmodeKindMask) : viewMode;
        return by != byNothing && selector == key ? whenKey : otherwise;
    }
};

struct KyDeviceFamily {
    const char* key =
        nullptr;  // the plug-in's base name without "_plg"; the simulator's family name
    const char* name = nullptr;  // the short model name the firmware id carries ("RM-05-K")
    std::vector<uint32_t> devTypes{};
    // The classes of the live reading; the first is the one a module starts with.
    std::vector<const char*> liveClasses{};
    std::vector<KyFamilyRecordClass> recordClasses{};
    // Numbered requests: set the working mode [mode], answer it, answer the
    // live reading. 0: the family has no such request; without the last two
    // the device is not polled regularly.
    uint32_t rpcOpmodeSet = 0;
    uint32_t rpcOpmodeGet = 0;
    uint32_t rpcLiveGet = 0;
    bool hasPowerStatus = false;  // the rare poll asks for the battery
    bool viewModes = false;       // the program keeps a view mode of its own
    // In this order; the first shape of a class is its table when no rule
    // decides (file imports).
    std::vector<KyFamilySaveShape> saveShapes{};
    KyFamilyDtableRule dtable{};
    const char* imagesFolder = nullptr;  // the plug-in's resource folder, ":/rm5k_plg"

    bool hasDevType(uint32_t devType) const {
        return std::find(devTypes.begin(), devTypes.end(), devType) != devTypes.end();
    }
    bool hasRegularPoll() const { return rpcOpmodeGet != 0 && rpcLiveGet != 0; }
    // The device types as the key a plug-in registers its creators under.
    KyVariant devTypesKey() const {
        return KyVariant(KyVariantArray(devTypes.begin(), devTypes.end()));
    }
};
