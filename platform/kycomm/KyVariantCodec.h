#pragma once
// The compact typed binary form of KyVariant values on the device line
// (docs/device-protocol.md, section 5), with the bounds-checked byte reader
// and the writer the message codecs share.
#include <cstddef>
#include <cstdint>

#include "kycore/KyBinBuffer.h"
#include "kycore/KyVariant.h"

// Appends little-endian integers, LEB128 counts and texts to a buffer.
class KyByteWriter {
public:
    explicit KyByteWriter(KyBinBuffer& out) : out_(out) {}
    void u8(uint8_t v) { out_.append(char(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void varuint(uint64_t v);
    void bytes(const char* p, size_t n) { out_.append(p, qsizetype(n)); }
    // varuint byte count, then UTF-8.
    void text(const KyString& s);

private:
    KyBinBuffer& out_;
};

// Reads what KyByteWriter writes; every read past the end throws KyException.
class KyByteReader {
public:
    KyByteReader(const char* data, size_t size) : p_(data), size_(size) {}
    explicit KyByteReader(const KyBinBuffer& b) : KyByteReader(b.constData(), size_t(b.size())) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    uint64_t varuint();
    // A varuint count that the bytes left can hold (at least `minItemSize` each).
    size_t count(size_t minItemSize);
    KyBinBuffer bytes(size_t n);
    KyString text();
    size_t posGet() const { return pos_; }
    size_t leftGet() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }

private:
    void need(size_t n) const;
    const char* p_;
    size_t size_;
    size_t pos_ = 0;
};

class KyVariantCodec {
public:
    enum Tag : uint8_t {
        TagEmpty = 0x00,
        TagNull = 0x01,
        TagFalse = 0x02,
        TagTrue = 0x03,
        TagInt32 = 0x04,
        TagUInt32 = 0x05,
        TagInt64 = 0x06,
        TagUInt64 = 0x07,
        TagDouble = 0x08,
        TagText = 0x09,
        TagBuffer = 0x0A,
        TagTextCollection = 0x0B,
        TagCollection = 0x0C,
        TagDateTime = 0x0D,
        TagRecord = 0x0E,
    };
    static constexpr int kDepthMax = 32;

    // Objects must be KyRpcRecord; any other object throws KyException.
    static void encode(const KyVariant& v, KyByteWriter& w);
    static KyBinBuffer encode(const KyVariant& v);
    // Throws KyException on malformed data.
    static KyVariant decode(KyByteReader& r);
    // The buffer must hold exactly one value.
    static KyVariant decode(const KyBinBuffer& b);

private:
    static void encodeAt(const KyVariant& v, KyByteWriter& w, int depth);
    static KyVariant decodeAt(KyByteReader& r, int depth);
};
