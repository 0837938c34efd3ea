/*
 * Serialises KyVariant values into the tagged binary form that device payloads carry, and reads
 * them back. KyByteWriter writes integers low byte first and lengths as varints; KyByteReader
 * checks every read against the bytes left and throws KyException when data runs short. encodeAt
 * and decodeAt recurse into collections and record fields with a depth counter bounded by
 * kDepthMax, and each tag written by encodeAt is read back by the matching case in decodeAt.
 */
#include "kycomm/KyVariantCodec.h"

#include <cstring>
#include <limits>

#include "kycomm/KyRpcRecord.h"
#include "kycore/KyException.h"

// Low byte first: 0x1234 is written as 0x34 0x12; u32 and u64 build on this the same way.
void KyByteWriter::u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void KyByteWriter::u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
}

void KyByteWriter::u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
}

// Seven bits per byte, high bit set while more follow: 300 gives 0xAC 0x02; zero still writes one
// byte 0x00 because of the do-while.
void KyByteWriter::varuint(uint64_t v) {
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        u8(v ? uint8_t(b | 0x80) : b);
    } while (v);
}

void KyByteWriter::text(const KyString& s) {
    QByteArray utf8 = s.qt().toUtf8();
    // The length is the UTF-8 byte count, not the character count.
    varuint(uint64_t(utf8.size()));
    bytes(utf8.constData(), size_t(utf8.size()));
}

void KyByteReader::need(size_t n) const {
    // Compared against size_ - pos_ rather than pos_ + n, so a huge n cannot overflow the sum.
    if (n > size_ - pos_) throw KyException("Device message is shorter than its contents");
}

uint8_t KyByteReader::u8() {
    need(1);
    return uint8_t(p_[pos_++]);
}

uint16_t KyByteReader::u16() {
    uint16_t lo = u8();
    return uint16_t(lo | (uint16_t(u8()) << 8));
}

uint32_t KyByteReader::u32() {
    uint32_t lo = u16();
    return lo | (uint32_t(u16()) << 16);
}

uint64_t KyByteReader::u64() {
    uint64_t lo = u32();
    return lo | (uint64_t(u32()) << 32);
}

uint64_t KyByteReader::varuint() {
    uint64_t v = 0;
    // At most ten bytes, for shifts 0 to 63; a tenth byte with its high bit still set throws, and
    // only the lowest bit of that byte's payload fits.
    for (int shift = 0; shift < 64; shift += 7) {
        uint8_t b = u8();
        v |= uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return v;
    }
    throw KyException("Device message holds a malformed number");
}

size_t KyByteReader::count(size_t minItemSize) {
    uint64_t n = varuint();
    // Rejects a count that cannot fit in the bytes left before anything is reserved: with 5 bytes
    // left and minItemSize 2, any count above 2 throws; minItemSize 0 skips the check.
    if (minItemSize && n > leftGet() / minItemSize)
        throw KyException("Device message is shorter than its contents");
    return size_t(n);
}

KyBinBuffer KyByteReader::bytes(size_t n) {
    need(n);
    KyBinBuffer b(p_ + pos_, qsizetype(n));
    pos_ += n;
    return b;
}

KyString KyByteReader::text() {
    size_t n = count(1);
    return QString::fromUtf8(bytes(n));
}

namespace {
// The smallest int64 marks an invalid date-time, so it round-trips as invalid.
const int64_t kInvalidDateTime = std::numeric_limits<int64_t>::min();
}

void KyVariantCodec::encode(const KyVariant& v, KyByteWriter& w) {
    encodeAt(v, w, 0);
}

KyBinBuffer KyVariantCodec::encode(const KyVariant& v) {
    KyBinBuffer out;
    KyByteWriter w(out);
    encode(v, w);
    return out;
}

void KyVariantCodec::encodeAt(const KyVariant& v, KyByteWriter& w, int depth) {
    using K = KyVariant::Kind;
    // depth is 0 for the top value and grows by one for each collection item or record field
    // level.
    if (depth > kDepthMax) throw KyException("Value is nested too deeply to be sent");
    switch (v.kind()) {
        case K::Empty:
            w.u8(TagEmpty);
            return;
        case K::Null:
            w.u8(TagNull);
            return;
        case K::Bool:
            w.u8(v.asBool() ? TagTrue : TagFalse);
            return;
        case K::Int32:
            w.u8(TagInt32);
            // Signed values are cast to keep their bit pattern; decodeAt casts them back.
            w.u32(uint32_t(v.asInt32()));
            return;
        case K::UInt32:
            w.u8(TagUInt32);
            w.u32(v.asUInt32());
            return;
        case K::Int64:
            w.u8(TagInt64);
            w.u64(uint64_t(v.asInt64()));
            return;
        case K::UInt64:
            w.u8(TagUInt64);
            w.u64(v.asUInt64());
            return;
        case K::Double: {
            double d = v.asDouble();
            uint64_t bits;
            // memcpy carries the double's exact bit pattern.
            std::memcpy(&bits, &d, sizeof bits);
            w.u8(TagDouble);
            w.u64(bits);
            return;
        }
        case K::String:
            w.u8(TagText);
            w.text(v.asString());
            return;
        case K::BinBuffer: {
            KyBinBuffer b = v.asBinBuffer();
            w.u8(TagBuffer);
            w.varuint(uint64_t(b.size()));
            w.bytes(b.constData(), size_t(b.size()));
            return;
        }
        case K::StringArray: {
            KyStringArray a = v.asStringArray();
            w.u8(TagTextCollection);
            w.varuint(a.size());
            for (const auto& s : a) w.text(s);
            return;
        }
        case K::Collection:
            w.u8(TagCollection);
            w.varuint(v.items().size());
            for (const auto& item : v.items()) encodeAt(item, w, depth + 1);
            return;
        case K::DateTime: {
            KyDateTime dt = v.asDateTime();
            w.u8(TagDateTime);
            w.u64(uint64_t(dt.isValid() ? dt.qt().toMSecsSinceEpoch() : kInvalidDateTime));
            return;
        }
        case K::Object:
        case K::WeakObject: {
            auto obj = v.asObject();
            auto* rec = obj ? obj->queryIntf<KyRpcRecord>() : nullptr;
            // A null object is written as TagNull, so it comes back as null rather than an object.
            if (!obj) {
                w.u8(TagNull);
                return;
            }
            if (!rec)
                throw KyException("An object of class '%s' cannot be sent to a device",
                                  obj->typeNameGet());
            w.u8(TagRecord);
            w.text(rec->classNameGet());
            // A record is its class name, a field count, then a name and a value for each field.
            w.varuint(rec->fieldsGet().size());
            for (const auto& f : rec->fieldsGet()) {
                w.text(f.first);
                encodeAt(f.second, w, depth + 1);
            }
            return;
        }
    }
}

KyVariant KyVariantCodec::decode(KyByteReader& r) {
    return decodeAt(r, 0);
}

KyVariant KyVariantCodec::decode(const KyBinBuffer& b) {
    KyByteReader r(b);
    KyVariant v = decode(r);
    if (!r.atEnd()) throw KyException("Device message has bytes after its contents");
    return v;
}

KyVariant KyVariantCodec::decodeAt(KyByteReader& r, int depth) {
    if (depth > kDepthMax) throw KyException("Device message is nested too deeply");
    uint8_t tag = r.u8();
    switch (tag) {
        case TagEmpty:
            return {};
        case TagNull:
            return KyVariant::null;
        case TagFalse:
            return false;
        case TagTrue:
            return true;
        case TagInt32:
            return int32_t(r.u32());
        case TagUInt32:
            return r.u32();
        case TagInt64:
            return KyVariant((long long)(int64_t(r.u64())));
        case TagUInt64:
            return KyVariant((unsigned long long)(r.u64()));
        case TagDouble: {
            uint64_t bits = r.u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case TagText:
            return r.text();
        case TagBuffer:
            // count(1): each buffer byte needs one byte of input.
            return r.bytes(r.count(1));
        case TagTextCollection: {
            // count(1), since each text takes at least its one-byte length.
            size_t n = r.count(1);
            KyStringArray a;
            a.reserve(n);
            for (size_t i = 0; i < n; ++i) a.push_back(r.text());
            return a;
        }
        case TagCollection: {
            size_t n = r.count(1);
            std::vector<KyVariant> items;
            items.reserve(n);
            for (size_t i = 0; i < n; ++i) items.push_back(decodeAt(r, depth + 1));
            return KyVariant(std::move(items));
        }
        case TagDateTime: {
            int64_t ms = int64_t(r.u64());
            if (ms == kInvalidDateTime) return KyDateTime();
            return KyDateTime(QDateTime::fromMSecsSinceEpoch(ms));
        }
        case TagRecord: {
            KyString cls = r.text();
            // count(2), since each field takes at least one byte for its name length and one for
            // its value tag.
            size_t n = r.count(2);
            std::vector<KyRpcRecord::Field> fields;
            fields.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                KyString name = r.text();
                fields.emplace_back(name, decodeAt(r, depth + 1));
            }
            // Records come back as a new KyRpcRecord held in an object variant.
            return KyRpcRecord::make(cls, std::move(fields));
        }
        default:
            // Unknown tags throw, so a value of an unknown type is never read past.
            throw KyException("Device message holds an unknown value tag %d", int(tag));
    }
}
