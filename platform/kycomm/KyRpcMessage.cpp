/*
 * Builds, encodes and decodes the request and answer payloads of the device protocol. A request is
 * its kind byte followed by fields that depend on that kind; an answer is a kind byte, a status
 * byte and one encoded value. encode and decode mirror each other field by field through
 * KyByteWriter, KyByteReader and KyVariantCodec. Decoding throws KyException on short, unknown or
 * trailing bytes, so a payload must be used up exactly.
 */
#include "kycomm/KyRpcMessage.h"

#include "kycomm/KyVariantCodec.h"
#include "kycore/KyException.h"

using namespace KyRpcProtocol;

KyRpcRequest KyRpcRequest::identify() {
    KyRpcRequest r;
    r.kind = KindIdentify;
    return r;
}

KyRpcRequest KyRpcRequest::caps() {
    KyRpcRequest r;
    r.kind = KindCaps;
    return r;
}

KyRpcRequest KyRpcRequest::addressAssign(uint32_t devType, uint32_t serial, uint8_t newAddr) {
    KyRpcRequest r;
    r.kind = KindAddressAssign;
    r.devType = devType;
    r.serial = serial;
    r.newAddr = newAddr;
    return r;
}

KyRpcRequest KyRpcRequest::numbered(uint32_t number, const KyVariant& params) {
    KyRpcRequest r;
    r.kind = KindNumbered;
    r.number = number;
    r.params = params;
    return r;
}

KyRpcRequest KyRpcRequest::named(const KyString& name, const KyVariant& params) {
    KyRpcRequest r;
    r.kind = KindNamed;
    r.name = name;
    r.params = params;
    return r;
}

// Example: addressAssign(devType, serial, 7) encodes as 0x04, then devType and serial as four
// bytes each, low byte first, then 0x07: ten bytes in all.
KyBinBuffer KyRpcRequest::encode() const {
    KyBinBuffer out;
    KyByteWriter w(out);
    w.u8(kind);
    switch (kind) {
        case KindPing:
        case KindIdentify:
        case KindCaps:
            break;
        case KindAddressAssign:
            w.u32(devType);
            w.u32(serial);
            w.u8(newAddr);
            break;
        case KindNumbered:
            w.u32(number);
            KyVariantCodec::encode(params, w);
            break;
        case KindNamed:
            // The name goes as a whole tagged variant, tag then length then UTF-8, which is why
            // decode checks isString on it.
            KyVariantCodec::encode(KyVariant(name), w);
            KyVariantCodec::encode(params, w);
            break;
        default:
            throw KyException("Unknown device request kind %d", int(kind));
    }
    return out;
}

// Fields the kind does not use keep their defaults, so a decoded PING has number 0 and null
// params.
KyRpcRequest KyRpcRequest::decode(const KyBinBuffer& payload) {
    KyByteReader r(payload);
    KyRpcRequest req;
    req.kind = r.u8();
    switch (req.kind) {
        case KindPing:
        case KindIdentify:
        case KindCaps:
            break;
        case KindAddressAssign:
            req.devType = r.u32();
            req.serial = r.u32();
            req.newAddr = r.u8();
            break;
        case KindNumbered:
            req.number = r.u32();
            req.params = KyVariantCodec::decode(r);
            break;
        case KindNamed: {
            KyVariant name = KyVariantCodec::decode(r);
            if (!name.isString()) throw KyException("Named device request without a name");
            req.name = name.asString();
            req.params = KyVariantCodec::decode(r);
            break;
        }
        default:
            throw KyException("Unknown device request kind %d", int(req.kind));
    }
    // Trailing bytes are rejected even after a well-formed request.
    if (!r.atEnd()) throw KyException("Device message has bytes after its contents");
    return req;
}

KyString KyRpcRequest::textGet() const {
    switch (kind) {
        case KindPing:
            return "PING";
        case KindIdentify:
            return "IDENTIFY";
        case KindCaps:
            return "CAPS";
        case KindAddressAssign:
            return KyString::format("ADDRESS_ASSIGN %u", unsigned(newAddr));
        case KindNumbered:
            // Numbered requests show as their decimal number only, for example "2000".
            return KyString::number(number);
        case KindNamed:
            return "\"" + name + "\"";
        default:
            return KyString::format("kind %d", int(kind));
    }
}

// ok, failed and unknown differ only in status; failed and unknown carry their text in value.
KyRpcAnswer KyRpcAnswer::ok(uint8_t kind, const KyVariant& value) {
    return KyRpcAnswer{kind, StatusOk, value};
}

KyRpcAnswer KyRpcAnswer::failed(uint8_t kind, const KyString& reason) {
    return KyRpcAnswer{kind, StatusFailed, reason};
}

KyRpcAnswer KyRpcAnswer::unknown(uint8_t kind, const KyString& text) {
    return KyRpcAnswer{kind, StatusUnknown, text};
}

KyVariant KyRpcAnswer::responseGet() const {
    // A failed or unknown answer gives [false, text], since isOk is true only for StatusOk.
    return KyVariant::collection({isOk(), value});
}

KyBinBuffer KyRpcAnswer::encode() const {
    KyBinBuffer out;
    KyByteWriter w(out);
    w.u8(kind);
    w.u8(status);
    KyVariantCodec::encode(value, w);
    return out;
}

KyRpcAnswer KyRpcAnswer::decode(const KyBinBuffer& payload) {
    KyByteReader r(payload);
    KyRpcAnswer a;
    a.kind = r.u8();
    a.status = r.u8();
    // StatusUnknown (2) is the highest status, so 3 and above are rejected; the kind is not
    // checked here.
    if (a.status > StatusUnknown)
        throw KyException("Unknown device answer status %d", int(a.status));
    a.value = KyVariantCodec::decode(r);
    if (!r.atEnd()) throw KyException("Device message has bytes after its contents");
    return a;
}
