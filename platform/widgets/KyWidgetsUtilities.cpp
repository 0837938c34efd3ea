#include "widgets/KyWidgetsUtilities.h"

#include "db/TDataSet.h"
#include "kycore/KyException.h"
#include "widgets/KyDataSetGroupModel.h"

namespace KyUtilities {

void gridQuickLinksInit(KyDataSetGroupModel* model, TDataSet* colInfos, TDataSet* data) {
    std::vector<KyDataSetGroupModel::Column> columns;
    if (colInfos && !colInfos->Active()) throw KyException("The column descriptions are not open");
    if (colInfos && data && data->Active()) {
        const TField* name = colInfos->FieldByName("name");
        for (int r = 0; r < colInfos->RecordCount(); ++r) {
            const KyString fieldName = colInfos->ValueAtRow(r, name).asString();
            if (const TField* f = data->FindField(fieldName))
                columns.push_back({f->FieldName(), f->DisplayLabel()});
        }
    }
    model->columnsSet(std::move(columns));
}

}  // namespace KyUtilities
