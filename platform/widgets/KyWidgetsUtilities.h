#pragma once
// Utilities of the widgets library (the namespace is shared with the
// framework's and the core's utilities). GUI thread only.
class KyDataSetGroupModel;
class QComboBox;
class TDataSet;

namespace KyUtilities {

// Sets the model's columns from column descriptions (one row per column,
// field "name"): a column for each described name that data has as a field,
// in description order, headed by the field's display label. The model's
// earlier columns go. The cursors do not move. Closed descriptions throw.
void gridQuickLinksInit(KyDataSetGroupModel* model, TDataSet* colInfos, TDataSet* data);

// The box's drop-down list as wide as its widest item, however narrow the box (a plain
// list is as wide as its box), now and whenever its items change.
void comboListWidthFit(QComboBox* box);

}  // namespace KyUtilities
