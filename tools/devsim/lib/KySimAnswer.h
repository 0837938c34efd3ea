#pragma once
// What a simulated instrument makes of one request: a value, a refusal with
// the reason, or "I do not know this request".
#include "kycore/KyVariant.h"

struct KySimAnswer {
    enum Status { Ok, Failed, Unknown };
    Status status = Ok;
    KyVariant value;  // Ok: the answer value; Failed: the reason

    static KySimAnswer ok(const KyVariant& value = KyVariant()) { return {Ok, value}; }
    static KySimAnswer failed(const KyString& reason) { return {Failed, KyVariant(reason)}; }
    static KySimAnswer unknown() { return {Unknown, KyVariant()}; }
    bool isOk() const { return status == Ok; }
};
