#pragma once
// The VUN-01's recordings. Files are grouped year / month / day and named by
// the time stamp at which their recording started; each holds a header (hub
// and appliance ids) and several data blocks of recorded readings. Bad files
// can be added on purpose: one that fails to download, one whose block claims
// more entries than it holds, one without a header, and one whose name is not
// a time stamp.
#include <cstdint>
#include <random>
#include <vector>

#include "kycomm/KyRpcRecord.h"
#include "tools/devsim/lib/KySimAnswer.h"

class KySimVUN01FileSys {
public:
    enum class BadKind { DownloadFails, Malformed, Headerless, BadName };

    struct File {
        KyString path;  // "/rec/YYYY/MM/DD/HHMMSS.vrd"
        KyString name;  // the listed name: the start time, "YYYY-MM-DD HH:MM:SS"
        KyDateTime start;
        unsigned size = 0;   // bytes, as the device counts them
        KyVariant contents;  // header and data-block records, in file order
        KyString error;      // not empty: reading the file fails with this text
    };

    static constexpr uint64_t kCapacityBytes = 8u << 20;
    static constexpr int kDefaultFileCount = 6;

    // Recordings made by hub `hubSerial` before `now`, drawn from `seed`.
    KySimVUN01FileSys(uint32_t hubSerial, uint64_t seed, const KyDateTime& now,
                      int fileCount = kDefaultFileCount);

    const std::vector<File>& filesGet() const { return files_; }
    const KyString& hubIdGet() const { return hubId_; }
    // The listing: [year, [[month, [[day, [[path, name, size], ...]], ...]], ...]], ...].
    KyVariant treeGet() const;
    KySimAnswer download(const KyString& path) const;
    // Record "VUN01_FsInfo".
    KyVariant spaceInfoGet(const KyDateTime& now) const;

    // Adds a bad file recorded today.
    const File& badFileAdd(BadKind kind);
    static bool badKindParse(const KyString& text, BadKind& kind);

private:
    File fileMake(const KyDateTime& start, int family, int blocks, int perBlock,
                  const KyString& auxApplianceId);
    void fileInsert(File file);

    KyString hubId_;
    KyDateTime now_;
    std::mt19937_64 rng_;
    std::vector<File> files_;  // ordered by start
};
