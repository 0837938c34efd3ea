#include "core/data/KyDbFilterFieldInfo.h"

bool KyDbFilterFieldInfo::operator==(const KyDbFilterFieldInfo& other) const {
    return this == &other || (type_ == other.type_ && fldName_ == other.fldName_ &&
                              fldLabel_ == other.fldLabel_ && format_ == other.format_);
}

KyDbFilterFieldInfo::EditorType KyDbFilterFieldInfo::editorTypeOf(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftFixedWideChar:
            return editorText;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftLongWord:
        case ftShortint:
        case ftByte:
            return editorInteger;
        case ftFloat:
        case ftCurrency:
        case ftSingle:
            return editorFloat;
        case ftBoolean:
            return editorBoolean;
        case ftDate:
            return editorDate;
        case ftTime:
            return editorTime;
        case ftDateTime:
        case ftTimeStamp:
            return editorDateTime;
        default:
            return editorNone;
    }
}
