/*
 * Builds a simulated hub's recordings up front from one seeded generator. Each file is recorded by
 * a meter made just for it, which runs on its own manual clock, so entry times follow the file's
 * start. Files stay sorted by start time; bad files added later are slotted in the same way.
 * treeGet groups the files by year, month and day, download returns a file's records or its set
 * error, and spaceInfoGet sums the counted sizes against a fixed capacity.
 */
#include "tools/devsim/lib/KySimVUN01FileSys.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "tools/devsim/lib/KySimDeviceFactory.h"

namespace {
// These byte counts only feed File::size and the free space: one header, then per data block a
// fixed part plus one part per entry.
constexpr unsigned kHeaderBytes = 64;
constexpr unsigned kBlockBytes = 16;
constexpr unsigned kEntryBytes = 40;
constexpr int64_t kEntryIntervalMs = 10000;
// The families whose meters make recordings, taken in turn.
const char* const kRecordedFamilies[] = {"rm5k", "mu01", "gry01", "tq470f", "tq472z"};

// A meter of one of the recorded families, reading on its own manual clock.
std::unique_ptr<KySimDevice> meterMake(int family, uint32_t serial, uint64_t seed,
                                       std::shared_ptr<KySimClock> clock) {
    // The family index wraps around, so file 5 records with "rm5k" again; device type 0 is passed.
    return KySimDeviceFactory::create(kRecordedFamilies[family % std::size(kRecordedFamilies)], 0,
                                      serial, seed, std::move(clock));
}

}  // namespace

KySimVUN01FileSys::KySimVUN01FileSys(uint32_t hubSerial, uint64_t seed, const KyDateTime& now,
                                     int fileCount)
    : hubId_(KyString::format("VUN-01 #%08u", hubSerial)), now_(now), rng_(seed ^ hubSerial) {
    // Recordings of a few days, two of them on one day and some a month back.
    static const int kDaysAgo[] = {40, 39, 9, 2, 2, 1};
    for (int i = 0; i < fileCount; ++i) {
        // Files past the sixth lie 1 to 90 days back; start times fall between 08:00:00 and
        // 17:59:59.
        int daysAgo = i < 6 ? kDaysAgo[i] : int(rng_() % 90) + 1;
        QDateTime day = now.qt().addDays(-daysAgo);
        QTime time(8 + int(rng_() % 10), int(rng_() % 60), int(rng_() % 60));
        KyDateTime start(QDateTime(day.date(), time));
        // Every third recording also names a microclimate meter beside it.
        KyString aux = i % 3 == 1 ? KyString::format("MU-01 #%08u", 7000 + unsigned(rng_() % 1000))
                                  : KyString();
        // Each file gets 2 to 4 blocks of 8 to 23 entries. For example, 3 blocks of 10 entries
        // count 64 + 3 * (16 + 40 * 10) = 1312 bytes.
        int blocks = 2 + int(rng_() % 3);
        int perBlock = 8 + int(rng_() % 16);
        fileInsert(fileMake(start, i, blocks, perBlock, aux));
    }
}

KySimVUN01FileSys::File KySimVUN01FileSys::fileMake(const KyDateTime& start, int family, int blocks,
                                                    int perBlock, const KyString& auxApplianceId) {
    // The meter reads this clock, which starts at the recording's start and is advanced only by
    // the loop below.
    auto clock = std::make_shared<KySimClock>(true, start);
    auto meter = meterMake(family, 1000 + unsigned(rng_() % 9000), rng_(), clock);
    File f;
    f.start = start;
    // The listed name is the first 19 characters of the start's text.
    f.name = start.textGet().qt().left(19);
    f.path = "/rec/" + start.qt().toString("yyyy/MM/dd/HHmmss") + ".vrd";
    f.contents.append(KyRpcRecord::make("VUN01_Header", {{"isAnyHeader", true},
                                                         {"isAnyData", false},
                                                         {"hubIdStr", hubId_},
                                                         {"applianceIdStr", meter->idTextGet()},
                                                         {"auxApplianceIdStr", auxApplianceId},
                                                         {"ts", start}}));
    f.size = kHeaderBytes;
    for (int b = 0; b < blocks; ++b) {
        KyVariant nodes = KyVariant(std::vector<KyVariant>{});
        for (int e = 0; e < perBlock; ++e) {
            nodes.append(meter->liveRecordMake());
            // Advancing after each entry makes the next one read 10 s later on the meter's clock.
            clock->advance(kEntryIntervalMs);
        }
        f.contents.append(KyRpcRecord::make("VUN01_DataBlock", {{"isAnyHeader", false},
                                                                {"isAnyData", true},
                                                                {"entryCnt", uint32_t(perBlock)},
                                                                {"nodes", nodes}}));
        f.size += kBlockBytes + kEntryBytes * unsigned(perBlock);
    }
    return f;
}

void KySimVUN01FileSys::fileInsert(File file) {
    // upper_bound places the file after any others with the same start, so equal starts keep their
    // insertion order.
    auto at = std::upper_bound(files_.begin(), files_.end(), file.start,
                               [](const KyDateTime& s, const File& f) { return s < f.start; });
    files_.insert(at, std::move(file));
}

const KySimVUN01FileSys::File& KySimVUN01FileSys::badFileAdd(BadKind kind) {
    // Today, after everything recorded so far, one minute apart.
    QDateTime day(now_.qt().date(), QTime(0, 0));
    // The start is midnight today plus one minute per file already held; with 6 files that is
    // 00:06.
    KyDateTime start(day.addSecs(60 * int(files_.size())));
    // The file count doubles as family index, so successive bad files come from different
    // families; each has 2 blocks of 6 entries.
    File f = fileMake(start, int(files_.size()), 2, 6, KyString());
    switch (kind) {
        case BadKind::DownloadFails:
            f.error = KyString::format("Read error in block 2 of '%s'", f.path);
            break;
        case BadKind::Malformed: {
            // The first block claims more entries than it carries.
            auto block = f.contents.item(1).asIntf<KyRpcRecord>();
            block->fieldSet("entryCnt", uint32_t(block->fieldGet("nodes").count() + 5));
            break;
        }
        case BadKind::Headerless: {
            KyVariant rest = KyVariant(std::vector<KyVariant>{});
            // Keeps every record after the header and takes the header's bytes off the size.
            for (size_t i = 1; i < f.contents.count(); ++i) rest.append(f.contents.item(i));
            f.contents = rest;
            f.size -= kHeaderBytes;
            break;
        }
        case BadKind::BadName:
            f.name = KyString::format("REC%04u.vrd", unsigned(files_.size()));
            // The path keeps the day folders, but the name is "REC" plus a four-digit count rather
            // than a time stamp.
            f.path = KyString("/rec/" + start.qt().toString("yyyy/MM/dd/")) + f.name;
            break;
    }
    fileInsert(f);
    // The file is looked up again by path because insertion can shift it. The returned reference
    // lives only until files_ changes again.
    auto it =
        std::find_if(files_.begin(), files_.end(), [&](const File& x) { return x.path == f.path; });
    return *it;
}

bool KySimVUN01FileSys::badKindParse(const KyString& text, BadKind& kind) {
    static const std::pair<const char*, BadKind> kNames[] = {
        {"fails", BadKind::DownloadFails},
        {"malformed", BadKind::Malformed},
        {"headerless", BadKind::Headerless},
        {"badname", BadKind::BadName},
    };
    // Names must match exactly; on no match kind is left untouched and false is returned.
    for (const auto& [name, k] : kNames) {
        if (text == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

KyVariant KySimVUN01FileSys::treeGet() const {
    // Date texts sort like the dates, so ordered maps give the groups in time order.
    using Files = std::vector<KyVariant>;
    std::map<KyString, std::map<KyString, std::map<KyString, Files>>> groups;
    for (const File& f : files_) {
        const QDate d = f.start.qt().date();
        // Within a day, files keep the order of files_, which is start order.
        groups[d.toString("yyyy")][d.toString("yyyy-MM")][d.toString("yyyy-MM-dd")].push_back(
            KyVariant::collection({f.path, f.name, uint32_t(f.size)}));
    }
    Files years;
    for (const auto& [year, monthMap] : groups) {
        Files months;
        for (const auto& [month, dayMap] : monthMap) {
            Files days;
            for (const auto& [day, files] : dayMap)
                days.push_back(KyVariant::collection({day, KyVariant(files)}));
            months.push_back(KyVariant::collection({month, KyVariant(days)}));
        }
        years.push_back(KyVariant::collection({year, KyVariant(months)}));
    }
    return KyVariant(years);
}

KySimAnswer KySimVUN01FileSys::download(const KyString& path) const {
    for (const File& f : files_) {
        if (f.path != path) continue;
        // A file with an error set fails even though it has contents; the first file with a
        // matching path decides.
        if (!f.error.isEmpty()) return KySimAnswer::failed(f.error);
        return KySimAnswer::ok(f.contents);
    }
    return KySimAnswer::failed(KyString::format("File not found: '%s'", path));
}

KyVariant KySimVUN01FileSys::spaceInfoGet(const KyDateTime& now) const {
    uint64_t used = 0;
    for (const File& f : files_) used += f.size;
    return KyRpcRecord::make(
        "VUN01_FsInfo", {{"totalBytes", uint64_t(kCapacityBytes)},
                         {"freeBytes", uint64_t(kCapacityBytes) - std::min(used, kCapacityBytes)},
                         {"fileCount", uint32_t(files_.size())},
                         {"ts", now}});
}
