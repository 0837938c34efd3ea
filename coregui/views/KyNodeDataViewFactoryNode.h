#pragma once
// The view creators of one device type, one per view flavour (each may be null).
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

class TComponent;
class TFrame;

// A plug-in's view creator: a new frame owned by `owner`.
using KyFrameCreator = TFrame* (*)(TComponent* owner);

enum class KyNodeDataViewFlavour { flavourFull = 0, flavourMicro = 1, flavourReserved = 2 };

class KyNodeDataViewFactoryNode {
public:
    KyNodeDataViewFactoryNode(KyFrameCreator full, KyFrameCreator micro, KyFrameCreator reserved)
        : creators_{full, micro, reserved} {}

    // Null for a flavour outside the three.
    KyFrameCreator creatorGet(KyNodeDataViewFlavour flavour) const {
        const int i = int(flavour);
        return i >= 0 && i < int(creators_.size()) ? creators_[std::size_t(i)] : nullptr;
    }

    // Whether `pick` picks one of the set creators.
    bool hasCreator(const std::function<bool(KyFrameCreator)>& pick) const {
        return std::any_of(creators_.begin(), creators_.end(),
                           [&](KyFrameCreator c) { return c && pick(c); });
    }

private:
    std::array<KyFrameCreator, 3> creators_;
};
