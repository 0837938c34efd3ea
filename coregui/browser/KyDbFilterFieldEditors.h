#pragma once
// The value editors of filter field descriptions: the control of each editor class
// and the value text it holds. Beside the data filter pane, since the core links no
// widgets. GUI thread only.
#include "core/data/KyDbFilterFieldInfo.h"

class QWidget;

namespace KyDbFilterFieldEditors {

// A new control of the class: a list editor, a label, a combo box of "FALSE" and
// "TRUE", date, time and date-time edits in the user's formats, or a line edit.
QWidget* editorCreate(KyDbFilterFieldInfo::EditorClass cls, QWidget* parent);

// The value text the editor holds for the field under op: list items joined by ",",
// "NULL" under a null operator, the date and time parts joined by a blank, the text.
// The empty text for a missing control or one of another class.
KyString editorToValue(const KyDbFilterFieldInfo& info, const KyString& op, const QWidget* editor);
// Puts a value text into the editor; a text a date or time edit cannot read leaves
// the edit as it is, as does a missing control or one of another class.
void valueToEditor(const KyDbFilterFieldInfo& info, const KyString& op, QWidget* editor,
                   const KyString& value);

}  // namespace KyDbFilterFieldEditors
