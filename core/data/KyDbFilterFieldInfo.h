#pragma once
// One column the stored data may be filtered by: its reference as filter texts write
// it ("[d].[e]"), its label, its display format and its field type, and the kind of
// value editor that type needs. A small value type, copied freely.
//
// It converts between three forms of a condition's value: the text an editor holds,
// the value a filter literal stores and the text the filter pane shows. Numbers,
// dates and times follow the user's locale (KyLocale); floats are shown with the
// column's format. The editors themselves are the GUI's (the core links no widgets).
#include "db/TFieldType.h"
#include "kycore/KyString.h"
#include "kycore/KyVariant.h"

class KyDbFilterFieldInfo {
public:
    enum EditorType {
        editorNone,
        editorText,
        editorInteger,
        editorFloat,
        editorBoolean,
        editorDate,
        editorTime,
        editorDateTime
    };
    // The control that edits a value: a list of items, a fixed label, a choice of
    // "TRUE" and "FALSE", a date, a time, a date part with a time part, a line of text.
    enum EditorClass {
        classListEditor,
        classLabel,
        classComboBox,
        classDateEdit,
        classTimeEdit,
        classDateTimeEdit,
        classEdit
    };

    KyDbFilterFieldInfo(const KyString& fldName, TFieldType type, const KyString& fldLabel,
                        const KyString& format)
        : fldName_(fldName), fldLabel_(fldLabel), format_(format), type_(type) {}

    // Texts compare exactly: a label that differs only in letter case is another label.
    bool operator==(const KyDbFilterFieldInfo& other) const;
    bool operator!=(const KyDbFilterFieldInfo& other) const { return !(*this == other); }

    const KyString& fldNameGet() const { return fldName_; }
    const KyString& fldLabelGet() const { return fldLabel_; }
    const KyString& formatGet() const { return format_; }
    TFieldType typeGet() const { return type_; }
    EditorType editorTypeGet() const { return editorTypeOf(type_); }
    static EditorType editorTypeOf(TFieldType type);
    // The control for a value of this field under the binary operator op.
    EditorClass editorClassGet(const KyString& op) const;

    // The value an editor text stands for. With isList the text is split at every ","
    // (pieces kept as they are) into a collection. "NULL" in any letter case and the
    // empty text give the empty value. Integers read 64 bits (0 for text that is no
    // integer); floats, dates and times that do not read raise KyException.
    static KyVariant valToVariant(EditorType type, const KyString& text, bool isList);
    // The text shown for a stored value: "NULL" for none, list items joined by ",",
    // floats with format (a printf format, "%0.1f" when empty), dates and times in the
    // user's formats (a date-time stored as text too).
    static KyString variantToValue(EditorType type, const KyVariant& value, const KyString& format);
    // The value text of a new condition: "NULL" under a null operator, else "0", "FALSE",
    // today, the time or the date and time now, or the empty text, by kind.
    static KyString defaultValueGet(EditorType type, const KyString& op);

    // The user's date and time formats that value texts and date editors use: the
    // locale's short date with a four-digit year (two digits would not read back) and
    // its long time without the time zone.
    static KyString dateFormatGet();
    static KyString timeFormatGet();
    static KyString dateTimeFormatGet() { return dateFormatGet() + " " + timeFormatGet(); }

private:
    static KyVariant itemToVariant(EditorType type, const KyString& text);
    static KyString itemToValue(EditorType type, const KyVariant& value, const KyString& format);

    KyString fldName_;
    KyString fldLabel_;
    KyString format_;
    TFieldType type_;
};
