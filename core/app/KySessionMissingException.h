#pragma once
// The session an operation names does not exist (deleted, or never made).
// Callers that recover from a vanished session catch this kind, never the
// message, which is translated.
#include <cstdint>

#include "kycore/KyException.h"

class KySessionMissingException : public KyException {
public:
    explicit KySessionMissingException(int64_t id)
        : KyException("Could not find session with id=%s", KyString::number((long long)id)),
          id_(id) {}

    int64_t idGet() const { return id_; }

private:
    int64_t id_;
};
