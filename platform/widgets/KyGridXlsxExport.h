#pragma once
// Exports a grouped grid's model to an .xlsx file: the header row, then per
// group one text cell with the group's text and count, followed by its
// records; numbers as numbers, time stamps as dates, the rest as text; the id
// column stays out. Errors throw KyException and leave no file behind.
#include "kycore/KyString.h"

class KyDataSetGroupModel;

class KyGridXlsxExport {
public:
    static void run(const KyDataSetGroupModel& model, const KyString& path);
};
