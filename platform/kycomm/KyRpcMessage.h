#pragma once
// Request and answer payloads of the device protocol
// (docs/device-protocol.md, section 4).
#include <cstdint>

#include "kycomm/KyRpcProtocol.h"
#include "kycore/KyBinBuffer.h"
#include "kycore/KyVariant.h"

struct KyRpcRequest {
    uint8_t kind = KyRpcProtocol::KindPing;
    uint32_t number = 0;                 // KindNumbered
    KyString name;                       // KindNamed
    KyVariant params = KyVariant::null;  // KindNumbered, KindNamed
    uint32_t devType = 0;                // KindAddressAssign
    uint32_t serial = 0;                 // KindAddressAssign
    uint8_t newAddr = 0;                 // KindAddressAssign

    static KyRpcRequest ping() { return {}; }
    static KyRpcRequest identify();
    static KyRpcRequest caps();
    static KyRpcRequest addressAssign(uint32_t devType, uint32_t serial, uint8_t newAddr);
    static KyRpcRequest numbered(uint32_t number, const KyVariant& params = KyVariant::null);
    static KyRpcRequest named(const KyString& name, const KyVariant& params = KyVariant::null);

    KyBinBuffer encode() const;
    // Throws KyException on a malformed or unknown request.
    static KyRpcRequest decode(const KyBinBuffer& payload);
    // "2000", "\"name\"" (a named request), "PING": for log texts.
    KyString textGet() const;
};

struct KyRpcAnswer {
    uint8_t kind = KyRpcProtocol::KindPing;
    uint8_t status = KyRpcProtocol::StatusOk;
    KyVariant value;

    static KyRpcAnswer ok(uint8_t kind, const KyVariant& value = {});
    static KyRpcAnswer failed(uint8_t kind, const KyString& reason);
    static KyRpcAnswer unknown(uint8_t kind, const KyString& text);

    bool isOk() const { return status == KyRpcProtocol::StatusOk; }
    // [ok, value]: the response layout the program's modules read.
    KyVariant responseGet() const;

    KyBinBuffer encode() const;
    // Throws KyException on a malformed answer.
    static KyRpcAnswer decode(const KyBinBuffer& payload);
};
