// The device protocol's codecs: values, frames, messages, and a seeded fuzz of
// the frame decoder.
#include <gtest/gtest.h>

#include <random>

#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMessage.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"
#include "kycomm/KyVariantCodec.h"
#include "kycore/KyException.h"

using namespace KyRpcProtocol;

namespace {

// Builds one record spanning several value kinds: an unsigned number, a string array with an empty
// entry, a double, a date-time with milliseconds, and a collection holding a second record. Tests
// below rely on its five fields and their order.
KyVariant sampleRecord() {
    return KyRpcRecord::make(
        "RM5K_Data", {{"opmode", uint32_t(2)},
                      {"valStrMulti", KyStringArray{"123 lx", "123", "", "lx"}},
                      {"val", 123.25},
                      {"ts", KyDateTime(2024, 5, 17, 10, 15, 0, 250)},
                      {"nested", KyVariant::collection(
                                     {KyRpcRecord::make("KyPowerStatus", {{"level", 80u}})})}});
}

// Takes every frame and fault the decoder holds now.
struct Drained {
    std::vector<KyRpcFrame> frames;
    int errors = 0;
};
// Calls next() until it reports NeedMore, so one call collects everything the bytes fed so far
// allow. An error result does not end the loop, so a frame that follows noise is still collected.
void drain(KyRpcFrameDecoder& d, Drained& out) {
    KyRpcFrame f;
    KyRpcFrameDecoder::Error e;
    for (;;) {
        auto r = d.next(f, e);
        if (r == KyRpcFrameDecoder::Result::NeedMore) return;
        if (r == KyRpcFrameDecoder::Result::Frame)
            out.frames.push_back(f);
        else
            ++out.errors;
    }
}

std::vector<KyRpcFrame> decodeAll(const KyBinBuffer& bytes) {
    KyRpcFrameDecoder d;
    d.feed(bytes);
    Drained out;
    drain(d, out);
    return out.frames;
}

// Every frame built here carries kFlagAnswer, so it reads as a device's answer, which isAnswer()
// checks later.
KyRpcFrame frameMake(uint8_t addr, uint16_t seq, const KyBinBuffer& payload) {
    KyRpcFrame f;
    f.addr = addr;
    f.flags = kFlagAnswer;
    f.seq = seq;
    f.payload = payload;
    return f;
}

}  // namespace

TEST(VariantCodec, EveryKindRoundTrips) {
    // Covers default and explicit null, both booleans, 64-bit values beyond 32 bits, non-ASCII and
    // empty text, bytes with a zero and 0xff, empty and nested collections, a default date-time
    // and a record.
    const std::vector<KyVariant> cases = {
        KyVariant(),
        KyVariant::null,
        true,
        false,
        int32_t(-5),
        uint32_t(4000000000u),
        KyVariant(-(1LL << 40)),
        KyVariant(1ULL << 63),
        -0.125,
        KyVariant("Grüße µT"),
        KyVariant(""),
        KyBinBuffer("\x00\x01\xff", 3),
        KyStringArray{"a", "", "ü"},
        KyVariant::collection({}),
        KyVariant::collection({1, KyVariant::collection({"x", KyVariant::null})}),
        KyDateTime(2023, 12, 31, 23, 59, 59, 999),
        KyDateTime(),
        sampleRecord(),
    };
    for (const auto& v : cases) {
        // Kind is compared apart from ==, so the test does not rest on how == treats values of
        // different kinds; asString() names the failing case.
        KyVariant back = KyVariantCodec::decode(KyVariantCodec::encode(v));
        EXPECT_EQ(back.kind(), v.kind()) << v.asString().toStdString();
        EXPECT_TRUE(back == v) << v.asString().toStdString();
    }
}

TEST(VariantCodec, RecordKeepsClassAndFieldOrder) {
    auto back = KyVariantCodec::decode(KyVariantCodec::encode(sampleRecord()));
    auto rec = back.asIntf<KyRpcRecord>();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->classNameGet(), "RM5K_Data");
    ASSERT_EQ(rec->fieldsGet().size(), 5u);
    // Index 2 must be "val", the third field given in sampleRecord. Sorted by name, the fields
    // would put "ts" there, so this shows that insertion order is kept.
    EXPECT_EQ(rec->fieldsGet()[2].first, "val");
    EXPECT_EQ(rec->fieldGet("ts").asDateTime(), KyDateTime(2024, 5, 17, 10, 15, 0, 250));
}

TEST(VariantCodec, MalformedInputThrows) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case is named for the one rule it breaks: no data, an unknown leading byte, a value cut
    // short, a length or count past the end, a varuint still unfinished after twelve bytes, bytes
    // left after one whole value, and forty nested levels.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"unknown tag", QByteArray("\x7f", 1)},
        {"short int", QByteArray("\x05\x01\x02", 3)},
        {"text longer than data", QByteArray("\x09\x10"
                                             "abc",
                                             5)},
        {"count larger than data", QByteArray("\x0c\xff\xff\xff\x0f", 5)},
        {"endless varuint", QByteArray(12, '\xff').prepend('\x09')},
        {"trailing bytes", QByteArray("\x00\x00", 2)},
        {"too deep", QByteArray("\x0c\x01").repeated(40) + QByteArray(1, '\x00')},
    };
    for (const auto& c : cases)
        EXPECT_THROW(KyVariantCodec::decode(KyBinBuffer(c.bytes)), KyException) << c.what;
}

TEST(VariantCodec, ForeignObjectIsRefused) {
    // Derives from KyBaseIntf but is not a KyRpcRecord, so encode must throw rather than write it.
    struct Other : KyBaseIntf {};
    KyVariant v(KyIntfPtr<Other>(new Other));
    EXPECT_THROW(KyVariantCodec::encode(v), KyException);
}

TEST(Frame, CrcIsCrc32Ieee) {
    // 0xCBF43926 is the standard CRC-32 check value for the nine ASCII digits "123456789".
    EXPECT_EQ(KyRpcFrame::crcGet("123456789", 9), 0xCBF43926u);
}

TEST(Frame, RoundTripsThroughNoiseAndSplitReads) {
    KyBinBuffer a = frameMake(7, 0x1234, "hello").encode();
    KyBinBuffer b = frameMake(255, 1, KyBinBuffer()).encode();
    // Three noise bytes precede the two frames, so the decoder must find the first frame start.
    // The second frame has address 255 and an empty payload.
    KyBinBuffer stream = KyBinBuffer("\x01\x02\xA5", 3) + a + b;
    // Byte by byte, as a slow line delivers it.
    KyRpcFrameDecoder d;
    Drained out;
    for (char c : stream) {
        d.feed(&c, 1);
        drain(d, out);
    }
    const auto& frames = out.frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].addr, 7);
    EXPECT_EQ(frames[0].seq, 0x1234);
    EXPECT_TRUE(frames[0].isAnswer());
    EXPECT_EQ(frames[0].payload, KyBinBuffer("hello"));
    EXPECT_EQ(frames[1].addr, 255);
    EXPECT_GE(out.errors, 1);
    EXPECT_EQ(d.pendingGet(), 0u);
}

TEST(Frame, TheDecoderTellsHowManyBytesItStillAwaits) {
    // A frame with ten payload bytes (23 on the line), then a second one.
    const KyBinBuffer frame = frameMake(7, 1, KyBinBuffer(10, 'x')).encode();
    struct Case {
        int fed;  // bytes of the frame fed so far
        size_t needed;
    };
    // Per this table the header is nine bytes. With 0 fed the decoder asks for 9, and with 8 fed
    // it asks for 1. Once 9 are in it knows the length and asks for the other 14: ten of payload
    // and four after it. At 22 fed it needs the last one.
    for (const Case& c : {Case{0, 9}, Case{1, 8}, Case{8, 1}, Case{9, 14}, Case{22, 1}}) {
        KyRpcFrameDecoder d;
        d.feed(frame.constData(), size_t(c.fed));
        KyRpcFrame f;
        KyRpcFrameDecoder::Error e;
        ASSERT_EQ(d.next(f, e), KyRpcFrameDecoder::Result::NeedMore) << c.fed;
        EXPECT_EQ(d.neededGet(), c.needed) << c.fed << " bytes fed";
    }
    // After a whole frame, the next one's header.
    KyRpcFrameDecoder d;
    d.feed(frame + frame.left(3));
    KyRpcFrame f;
    KyRpcFrameDecoder::Error e;
    ASSERT_EQ(d.next(f, e), KyRpcFrameDecoder::Result::Frame);
    ASSERT_EQ(d.next(f, e), KyRpcFrameDecoder::Result::NeedMore);
    // Three bytes of the next frame are in, which leaves 9 − 3 = 6 header bytes still to come.
    EXPECT_EQ(d.neededGet(), 6u);
}

TEST(Frame, DamagedFramesAreRejected) {
    const KyBinBuffer good = frameMake(3, 9, "payload").encode();
    struct Case {
        const char* what;
        int at;          // byte to change; -1 the last
        uint8_t value;   // set to this
        int cut;         // bytes dropped from the end
        bool truncated;  // waits for bytes that never come
    };
    // Offsets follow the nine-byte header: byte 3 takes a reserved flag, bytes 7 and 8 hold the
    // length, byte 10 lies in the payload, and -1 picks the last checksum byte.
    const std::vector<Case> cases = {
        {"changed payload byte", 10, 'X', 0, false},
        {"changed crc byte", -1, 0x00, 0, false},
        {"reserved flag", 3, 0x81, 0, false},
        {"length above the limit", 8, 0x20, 0, false},
        {"length too small", 7, 3, 0, false},
        {"length larger than the frame", 7, 40, 0, true},
        {"cut short", 0, kSync0, 2, true},
    };
    for (const auto& c : cases) {
        KyBinBuffer bytes = good;
        bytes[c.at < 0 ? bytes.size() - 1 : c.at] = char(c.value);
        bytes.chop(c.cut);
        KyRpcFrameDecoder d;
        d.feed(bytes);
        Drained out;
        drain(d, out);
        EXPECT_TRUE(out.frames.empty()) << c.what;
        // A truncated frame must stay buffered, waiting for the rest of its bytes. Any other
        // damage must leave nothing pending and report at least one error.
        EXPECT_EQ(d.pendingGet() > 0, c.truncated) << c.what;
        if (!c.truncated) {
            EXPECT_GE(out.errors, 1) << c.what;
        }
    }
}

TEST(Frame, LongMessageSplitsAndJoins) {
    // Two full segments plus 17 bytes, so split must give exactly three frames, the last one
    // short.
    KyBinBuffer message(int(kSegmentMax) * 2 + 17, 'x');
    message[5000] = 'y';
    auto frames = KyRpcFrame::split(9, true, 77, message);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].hasMore());
    EXPECT_FALSE(frames[2].hasMore());
    KyBinBuffer wire;
    for (const auto& f : frames) wire += f.encode();
    auto back = decodeAll(wire);
    ASSERT_EQ(back.size(), 3u);
    KyRpcMessageJoiner j;
    EXPECT_EQ(j.add(back[0]), KyRpcMessageJoiner::Result::Incomplete);
    EXPECT_EQ(j.add(back[1]), KyRpcMessageJoiner::Result::Incomplete);
    EXPECT_EQ(j.add(back[2]), KyRpcMessageJoiner::Result::Complete);
    EXPECT_EQ(j.messageGet(), message);

    // Joining the first and last frames without the middle one must fail rather than give a
    // shorter message.
    KyRpcMessageJoiner skip;
    skip.add(back[0]);
    EXPECT_EQ(skip.add(back[2]), KyRpcMessageJoiner::Result::Error);
    EXPECT_THROW(KyRpcFrame::split(1, true, 1, KyBinBuffer(int(kMessageMax) + 1, 'x')),
                 KyException);
}

TEST(Message, RequestsAndAnswersRoundTrip) {
    const std::vector<KyRpcRequest> cases = {
        KyRpcRequest::ping(),
        KyRpcRequest::identify(),
        KyRpcRequest::caps(),
        KyRpcRequest::addressAssign(10, 123456, 17),
        KyRpcRequest::numbered(2080, KyVariant::collection({uint32_t(0x12)})),
        KyRpcRequest::named("dataFileDownload", KyVariant::collection({"/rec/a"})),
    };
    for (const auto& req : cases) {
        auto back = KyRpcRequest::decode(req.encode());
        EXPECT_EQ(back.kind, req.kind);
        EXPECT_EQ(back.number, req.number);
        EXPECT_EQ(back.name, req.name);
        EXPECT_TRUE(back.params == req.params);
        EXPECT_EQ(back.serial, req.serial);
        EXPECT_EQ(back.newAddr, req.newAddr);
    }
    // A failed answer decodes as not ok, with a two-item response: false, then the message text.
    auto a = KyRpcAnswer::decode(KyRpcAnswer::failed(KindNamed, "No such file").encode());
    EXPECT_FALSE(a.isOk());
    auto resp = a.responseGet();
    EXPECT_FALSE(resp.item(0).asBool());
    EXPECT_EQ(resp.item(1).asString(), "No such file");
    EXPECT_THROW(KyRpcRequest::decode(KyBinBuffer("\x33", 1)), KyException);
    EXPECT_THROW(KyRpcAnswer::decode(KyBinBuffer("\x01\x07\x00", 3)), KyException);
}

// Random bytes, and valid frames with random damage, never crash the decoder
// and never yield a frame whose CRC did not hold.
TEST(Frame, SeededFuzzOfDecoder) {
    // A fixed seed makes every run feed the same bytes, so a failing round can be repeated.
    std::mt19937 rng(20240517);
    std::uniform_int_distribution<int> byte(0, 255);
    const KyBinBuffer goodPayload = KyRpcAnswer::ok(KindNumbered, sampleRecord()).encode();
    const KyBinBuffer good = frameMake(4, 2, goodPayload).encode();
    for (int round = 0; round < 3000; ++round) {
        KyBinBuffer input;
        // Odd rounds damage the good frame. Round 7 overwrites 1 + 7 % 5 = 3 random positions, and
        // odd rounds divisible by three, such as 3, 9 and 15, are also cut at a random length. An
        // overwrite may write the same byte back, so a frame can survive intact.
        if (round % 2) {
            input = good;
            int flips = 1 + round % 5;
            for (int i = 0; i < flips; ++i) {
                int at = std::uniform_int_distribution<int>(0, int(input.size()) - 1)(rng);
                input[at] = char(byte(rng));
            }
            if (round % 3 == 0)
                input.truncate(std::uniform_int_distribution<int>(0, int(input.size()))(rng));
        } else {
            int n = std::uniform_int_distribution<int>(0, 600)(rng);
            for (int i = 0; i < n; ++i) input.append(char(byte(rng)));
            if (round % 4 == 0) input.insert(n / 2, good);
        }
        KyRpcFrameDecoder d;
        size_t at = 0;
        while (at < size_t(input.size())) {
            // Bytes arrive in random chunks of 1 to 64, so frame boundaries fall anywhere within a
            // feed.
            size_t chunk = std::min<size_t>(1 + byte(rng) % 64, input.size() - at);
            d.feed(input.constData() + at, chunk);
            at += chunk;
            Drained out;
            drain(d, out);
            // Any frame that comes out must carry exactly the good payload; a damaged frame whose
            // checksum still passed would differ here.
            for (const auto& f : out.frames) {
                EXPECT_EQ(f.payload, goodPayload);
                EXPECT_NO_THROW(KyRpcAnswer::decode(f.payload));
            }
        }
    }
}
