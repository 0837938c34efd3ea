/*
 * Builds the engine error from its message, keeping the result code and statement text.
 */
#include "db/EFDDBEngineException.h"

EFDDBEngineException::EFDDBEngineException(const KyString& message, int errorCode,
                                           const KyString& sql)
    : KyException(KyException::plain(message)), code_(errorCode), sql_(sql) {}
