#include "coregui/browser/KyDbFilterRowsModel.h"

#include "core/data/KyDbFilterBuilder.h"
#include "core/data/KyDbFilterOperatorBinary.h"

void KyDbFilterRowsModel::levelBuild(const QModelIndex& level, KyDbFilterBuilder& b,
                                     KyDbFilterElement* parent) const {
    KyString logical;
    bool first = true;
    for (int r = 0; r < rowCount(level); ++r) {
        const QModelIndex c = index(r, 0, level);
        const KyString op = logicalOpGet(c);
        if (!op.isEmpty()) {
            logical = op;
            continue;
        }
        if (!buildsCondition(c)) {
            logical = KyString();
            continue;
        }
        if (first) {
            operandBuild(c, b, parent, 0);
            first = false;
        } else {
            if (logical.isEmpty()) logical = KyDbFilterOperatorBinary::defaultLogicalOpGet();
            operandBuild(c, b, b.opBinaryCreate(logical, parent, true, 0), 1);
        }
        logical = KyString();
    }
}
