// The recording hub's file system: a four-level listing of recordings named by
// their start time, downloads of multi-block files that survive the trip over
// the wire unchanged, and the bad files tests ask for.
#include <gtest/gtest.h>

#include <set>

#include "core/families/TrovikFamilies.h"
#include "tests/devsim/SimWire.h"
#include "tools/devsim/lib/KySimDeviceVUN01.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

// One file as the listing shows it: the [path, name, size] triple of a leaf, with the size read as
// a 32-bit unsigned.
struct Listed {
    KyString path, name;
    unsigned size;
};

// The children of a group [name, children]; a copy, since items() refers
// into its variant.
std::vector<KyVariant> children(const KyVariant& group) {
    // Every group in the listing is a pair, and item(1) holds its children. A group of the wrong
    // shape is reported, but because this is EXPECT rather than ASSERT the walk goes on.
    EXPECT_EQ(group.count(), 2u);
    return group.item(1).items();
}

// The files of a listing, checking its shape on the way.
std::vector<Listed> filesOf(const KyVariant& tree) {
    // Walks year, then month, then day, then file. A listing only yields files if it is exactly
    // four levels deep. Files come out in listing order, and the time-order test depends on that.
    std::vector<Listed> out;
    for (const KyVariant& year : tree.items())
        for (const KyVariant& month : children(year))
            for (const KyVariant& day : children(month))
                for (const KyVariant& f : children(day)) {
                    // Each leaf must be a triple of path, name and size.
                    EXPECT_EQ(f.count(), 3u);
                    out.push_back(
                        {f.item(0).asString(), f.item(1).asString(), f.item(2).asUInt32()});
                }
    return out;
}

// Gives access to the named fields of headers, data blocks and block entries.
KyIntfPtr<KyRpcRecord> rec(const KyVariant& v) {
    return v.asIntf<KyRpcRecord>();
}

// One vun01 instrument (type 40002, serial 712) alone on the port, so it answers at the new-device
// address. vun is the concrete device, so tests can reach its file system and fault settings
// directly, not over the wire.
struct Hub : simwire::Line {
    KySimDeviceVUN01* vun;
    Hub() : Line("vun01", 40002, 712) { vun = dynamic_cast<KySimDeviceVUN01*>(device); }
    // Goes through value(), so a failed or incomplete answer comes back as an empty variant.
    KyVariant tree() { return value(KyRpcRequest::named(kReqDataFilesEnumerate)); }
    // Returns the whole Reply, not just the value, so tests can check frame counts and failed
    // statuses.
    simwire::Reply download(const KyString& path) {
        return exchange(KyRpcRequest::named(kReqDataFileDownload, KyVariant::collection({path})));
    }
};

}  // namespace

TEST(Vun, ListingHasFourLevelsOfTimeStampedFiles) {
    Hub hub;
    KyVariant tree = hub.tree();
    std::vector<Listed> files = filesOf(tree);
    // A fresh hub lists exactly its default set of files.
    ASSERT_EQ(files.size(), size_t(KySimVUN01FileSys::kDefaultFileCount));
    EXPECT_GE(tree.count(), 1u);
    // Collects the paths so that a path listed twice makes insert() return false.
    std::set<QString> paths;
    KyDateTime previous;
    for (const Listed& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        KyDateTime ts = KyDateTime::fromText(f.name);
        EXPECT_TRUE(ts.isValid()) << "the listed name is the session time stamp";
        // Every name has the fixed length of 19 characters.
        EXPECT_EQ(f.name.length(), 19);
        EXPECT_FALSE(f.path.contains("|") || f.name.contains("|"));
        EXPECT_GT(f.size, 0u);
        EXPECT_TRUE(paths.insert(f.path.qt()).second);
        // The first file has no predecessor, so the comparison is skipped. Equal stamps pass,
        // because the check only rejects a stamp earlier than the one before it.
        if (previous.isValid()) {
            EXPECT_FALSE(ts < previous) << "listed in time order";
        }
        previous = ts;
    }
}

TEST(Vun, DownloadsOfMultiBlockFilesRoundTrip) {
    Hub hub;
    // These flags gather evidence across all files. Each kind of header, and a multi-frame reply,
    // must show up at least once.
    bool sawAux = false, sawNoAux = false, sawMultiFrame = false;
    for (const Listed& f : filesOf(hub.tree())) {
        SCOPED_TRACE(f.path.toStdString());
        simwire::Reply r = hub.download(f.path);
        ASSERT_TRUE(r.complete);
        ASSERT_TRUE(r.answer.isOk());
        // frames counts only the good frames of this one reply, so more than one means the answer
        // was split.
        sawMultiFrame |= r.frames > 1;
        // What crossed the wire is what the hub holds.
        const KyVariant& got = r.answer.value;
        // The decoded answer is compared with what the file system returns directly, so splitting,
        // framing and joining must not change the value.
        EXPECT_TRUE(got == hub.vun->fileSysGet().download(f.path).value);

        ASSERT_GE(got.count(), 3u) << "a header and at least two data blocks";
        auto header = rec(got.item(0));
        ASSERT_TRUE(header);
        EXPECT_TRUE(header->fieldGet("isAnyHeader").asBool());
        // The 712 is the serial the Hub was created with.
        EXPECT_EQ(header->fieldGet("hubIdStr").asString(), KyString("VUN-01 #00000712"));
        EXPECT_FALSE(header->fieldGet("applianceIdStr").asString().isEmpty());
        (header->fieldGet("auxApplianceIdStr").asString().isEmpty() ? sawNoAux : sawAux) = true;
        // last is kept across all blocks of a file, so time stamps must rise strictly across block
        // boundaries too, not only within one block.
        KyDateTime last;
        for (size_t b = 1; b < got.count(); ++b) {
            auto block = rec(got.item(b));
            ASSERT_TRUE(block);
            EXPECT_FALSE(block->fieldGet("isAnyHeader").asBool());
            EXPECT_TRUE(block->fieldGet("isAnyData").asBool());
            const KyVariant nodes = block->fieldGet("nodes");
            // In a good file the stated entry count matches the nodes carried. The Malformed case
            // checks the opposite.
            EXPECT_EQ(block->fieldGet("entryCnt").asUInt32(), nodes.count());
            for (const KyVariant& e : nodes.items()) {
                KyDateTime ts = rec(e)->fieldGet("ts").asDateTime();
                ASSERT_TRUE(ts.isValid());
                if (last.isValid()) {
                    EXPECT_TRUE(last < ts);
                }
                last = ts;
            }
        }
    }
    EXPECT_TRUE(sawAux && sawNoAux) << "recordings with and without a second appliance";
    EXPECT_TRUE(sawMultiFrame) << "some file needs several frames";
}

TEST(Vun, BadFilesFailAsScripted) {
    struct BadCase {
        KySimVUN01FileSys::BadKind kind;
        std::function<void(const Listed&, const simwire::Reply&)> check;
    } cases[] = {
        {KySimVUN01FileSys::BadKind::DownloadFails,
         [](const Listed&, const simwire::Reply& r) {
             EXPECT_EQ(r.answer.status, StatusFailed);
             EXPECT_FALSE(r.answer.value.asString().isEmpty());
         }},
        {KySimVUN01FileSys::BadKind::Malformed,
         [](const Listed&, const simwire::Reply& r) {
             // A Malformed file's first data block claims more entries than it holds.
             auto block = rec(r.answer.value.item(1));
             EXPECT_GT(block->fieldGet("entryCnt").asUInt32(), block->fieldGet("nodes").count());
         }},
        {KySimVUN01FileSys::BadKind::Headerless,
         [](const Listed&, const simwire::Reply& r) {
             for (const KyVariant& o : r.answer.value.items())
                 EXPECT_FALSE(rec(o)->fieldGet("isAnyHeader").asBool());
         }},
        {KySimVUN01FileSys::BadKind::BadName,
         [](const Listed& f, const simwire::Reply& r) {
             // The bad name is not a time stamp, yet the download itself succeeds.
             EXPECT_FALSE(KyDateTime::fromText(f.name).isValid());
             EXPECT_TRUE(r.answer.isOk());
         }},
    };
    // A fresh Hub for each case, so each listing holds the default files plus exactly one bad
    // file.
    for (const auto& c : cases) {
        Hub hub;
        const KyString path = hub.vun->fileSysGet().badFileAdd(c.kind).path;
        SCOPED_TRACE(path.toStdString());
        std::vector<Listed> files = filesOf(hub.tree());
        EXPECT_EQ(files.size(), size_t(KySimVUN01FileSys::kDefaultFileCount) + 1);
        auto it = std::find_if(files.begin(), files.end(),
                               [&](const Listed& f) { return f.path == path; });
        ASSERT_NE(it, files.end()) << "the bad file is listed";
        simwire::Reply r = hub.download(path);
        ASSERT_TRUE(r.complete);
        c.check(*it, r);
    }
}

TEST(Vun, FreeSpaceAndFilesSurvivePowerCycle) {
    Hub hub;
    auto info = [&] { return rec(hub.value(KyRpcRequest::named(kReqFileSysFreeSpaceInfoGet))); };
    unsigned used = 0;
    // The listed sizes are summed so they can be compared with the space the file system reports
    // as used.
    for (const Listed& f : filesOf(hub.tree())) used += f.size;
    auto i = info();
    EXPECT_EQ(i->fieldGet("fileCount").asUInt32(), unsigned(KySimVUN01FileSys::kDefaultFileCount));
    EXPECT_EQ(i->fieldGet("totalBytes").asUInt64() - i->fieldGet("freeBytes").asUInt64(), used);
    KyVariant before = hub.tree();
    // The listing must be identical after a power cycle.
    hub.device->powerCycle();
    EXPECT_TRUE(hub.tree() == before);
}

TEST(Vun, LongRequestsArriveInSegments) {
    // A path longer than one frame still reaches the hub whole: it answers for it.
    Hub hub;
    // A 5001-character path, longer than one frame, so the request goes out in several frames. The
    // failure message repeating the whole path shows that every segment arrived.
    KyString path = "/" + KyString(QString(5000, 'x'));
    simwire::Reply r = hub.download(path);
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.answer.status, StatusFailed);
    EXPECT_TRUE(r.answer.value.asString().contains(QString(5000, 'x')));
}

TEST(Vun, ACutDownloadStopsAfterItsFramesThenTheLineIsSilentOrThePortGoes) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "unplug" : "silent");
        Hub hub;
        int unplugged = 0;
        // Counts how many times the port reports being unplugged.
        hub.port.unplugHookSet([&] { ++unplugged; });
        const std::vector<Listed> files = filesOf(hub.tree());
        // The largest file: it needs several frames.
        const Listed* big = &files[0];
        for (const Listed& f : files)
            if (f.size > big->size) big = &f;
        const simwire::Reply whole = hub.download(big->path);
        ASSERT_TRUE(whole.complete);
        ASSERT_GT(whole.frames, 2);

        // Arms the fault. The test expects the cut on the second download after this point, with
        // only two frames sent, then either an unplug or silence.
        hub.vun->faultsGet().downloadCutIn = 2;
        hub.vun->faultsGet().downloadCutFrames = 2;
        hub.vun->faultsGet().downloadCutUnplug = unplug;
        EXPECT_TRUE(hub.tree().count() > 0) << "other requests do not count";
        EXPECT_TRUE(hub.download(big->path).complete) << "the first download is whole";
        // A whole download leaves no after-reply action pending.
        EXPECT_FALSE(hub.port.afterReplyTake());
        const simwire::Reply cut = hub.download(big->path);
        EXPECT_FALSE(cut.complete);
        EXPECT_EQ(cut.frames, 2);
        // The test runs the pending after-reply action itself. Only in unplug mode must that
        // action fire the unplug hook.
        if (auto after = hub.port.afterReplyTake()) after();
        EXPECT_EQ(unplugged, unplug ? 1 : 0);
        // The fault fires once; later downloads are whole again.
        EXPECT_TRUE(hub.download(big->path).complete) << "the next one is whole again";
        EXPECT_FALSE(hub.port.afterReplyTake());
    }
}
