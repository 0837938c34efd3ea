#pragma once
// A copy of one stream context with its values and child contexts, taken
// from a stream being read and written into another one: keeps an entry the
// program could not use (say, of a plug-in that is missing) in a file that
// is written again. Object values of classes the stream cannot create are
// left out, each with a warning in the log.
#include <utility>
#include <vector>

#include "kycore/KyStreamIntf.h"

class KyStreamContextSnapshot {
public:
    // The current context of stream, recursively.
    static KyStreamContextSnapshot take(KyStreamIntf& stream);
    // Into the current context of stream, values first, then the child contexts.
    void write(KyStreamIntf& stream) const;

private:
    // where: the path of the current context below the first, for the log.
    static KyStreamContextSnapshot take(KyStreamIntf& stream, const KyString& where);

    std::vector<std::pair<KyString, KyVariant>> values_;
    std::vector<std::pair<KyString, KyStreamContextSnapshot>> contexts_;
};
