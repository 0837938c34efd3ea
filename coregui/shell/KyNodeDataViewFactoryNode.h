#pragma once
// The view creators of one device type, one per view flavour (each may be null).
#include <array>
#include <cstddef>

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

    bool isEmpty() const {
        for (KyFrameCreator c : creators_)
            if (c) return false;
        return true;
    }

private:
    std::array<KyFrameCreator, 3> creators_;
};
