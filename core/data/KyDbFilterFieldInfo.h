#pragma once
// One column the stored data may be filtered by: its reference as filter texts write
// it ("[d].[e]"), its label, its display format and its field type, and the kind of
// value editor that type needs. A small value type, copied freely.
#include "db/TFieldType.h"
#include "kycore/KyString.h"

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

private:
    KyString fldName_;
    KyString fldLabel_;
    KyString format_;
    TFieldType type_;
};
