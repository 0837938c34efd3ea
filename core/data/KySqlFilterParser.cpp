#include "core/data/KySqlFilterParser.h"

#include "kycore/KyException.h"

bool KySqlFilterParser::parse(const KyString& criteria, KyDbFilterBuilder& builder) {
    throw KyException("Filter expressions cannot be read yet");
}
