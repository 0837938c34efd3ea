/*
 * Two helpers. One builds a group model's column list from a dataset of column descriptions. The
 * other keeps a combo box's drop-down list as wide as its widest item, fitting it again on every
 * change of the box's model.
 */
#include "widgets/KyWidgetsUtilities.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

#include "db/TDataSet.h"
#include "kycore/KyException.h"
#include "widgets/KyDataSetGroupModel.h"

namespace KyUtilities {

void gridQuickLinksInit(KyDataSetGroupModel* model, TDataSet* colInfos, TDataSet* data) {
    std::vector<KyDataSetGroupModel::Column> columns;
    // Only the descriptions must be open. A null or closed data set yields no columns, which still
    // replace the model's.
    if (colInfos && !colInfos->Active()) throw KyException("The column descriptions are not open");
    if (colInfos && data && data->Active()) {
        const TField* name = colInfos->FieldByName("name");
        for (int r = 0; r < colInfos->RecordCount(); ++r) {
            const KyString fieldName = colInfos->ValueAtRow(r, name).asString();
            // Names that data has no field for are skipped.
            if (const TField* f = data->FindField(fieldName))
                columns.push_back({f->FieldName(), f->DisplayLabel()});
        }
    }
    model->columnsSet(std::move(columns));
}

void comboListWidthFit(QComboBox* box) {
    const auto fit = [box] {
        QAbstractItemView* list = box->view();
        // The widest item of the shown column, plus both frame edges, plus the scroll bar's width
        // so the bar does not cover text.
        list->setMinimumWidth(list->sizeHintForColumn(box->modelColumn()) + 2 * list->frameWidth() +
                              list->verticalScrollBar()->sizeHint().width());
    };
    QAbstractItemModel* m = box->model();
    // The box is the context of each connection, so they end when the box goes.
    QObject::connect(m, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(m, &QAbstractItemModel::dataChanged, box, fit);
    QObject::connect(m, &QAbstractItemModel::modelReset, box, fit);
    fit();
}

}  // namespace KyUtilities
