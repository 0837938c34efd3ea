#pragma once
// A database engine error: the engine's message, its (extended) result code and
// the statement text that failed, when there was one.
#include "kycore/KyException.h"

class EFDDBEngineException : public KyException {
public:
    EFDDBEngineException(const KyString& message, int errorCode, const KyString& sql = {});

    int errorCodeGet() const { return code_; }
    // The primary result code (the extended code's low byte), e.g. SQLITE_CONSTRAINT.
    int errorKindGet() const { return code_ & 0xff; }
    const KyString& sqlGet() const { return sql_; }

private:
    int code_;
    KyString sql_;
};
