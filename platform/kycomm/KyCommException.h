#pragma once
// A fault on a communication channel or in a device exchange. The kind lets a
// caller tell a silent device (Timeout) or a damaged answer (BadFrame) from a
// port that is closed (NotOpen), held by another user for now (Busy) or has
// vanished (Gone).
#include "kycore/KyException.h"

class KyCommException : public KyException {
public:
    enum Kind { Timeout, BadFrame, NotOpen, Gone, Refused, Busy };

    template <class... A>
    KyCommException(Kind kind, const KyString& fmt, const A&... a)
        : KyException(fmt, a...), kind_(kind) {}

    Kind kindGet() const { return kind_; }
    // Timeout and BadFrame: the line works, the device did not answer usably.
    bool isDeviceFault() const { return kind_ == Timeout || kind_ == BadFrame; }

private:
    Kind kind_;
};
