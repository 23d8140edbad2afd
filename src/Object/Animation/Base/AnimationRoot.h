#pragma once
// A keyframe animation: its layers, loop count and length, stored in a ".cani"
// file (i32 versions, no header).
#include <cstdint>

#include "foundation/ArchiveTarget.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Animation {

class InterfaceAnimationLayer;

class AnimationRoot : public FileIO::ArchiveTarget {
public:
    static constexpr int32_t kFileVersion = 1;

    AnimationRoot();
    ~AnimationRoot() override;

    bool Save(FileIO::Archive& ar) override;
    // False only for a newer file or one without a version; an entry that cannot be read
    // whole ends the reading and the layers read before it stay.
    bool Load(FileIO::Archive& ar) override;
    // The other root's loop count and copies of its layers of kinds 0 to 10.
    virtual bool CopyFrom(const AnimationRoot& other);

    // The first layer of the kind, or null.
    InterfaceAnimationLayer* FindLayer(int32_t kind) const;
    // The largest layer length, after updating every layer's.
    void RecomputeLength();

    float length = 0.0f;
    // Plays before the animation ends; 0 loops for ever.
    int32_t loopCount = 0;
    DataCollection::InstanceArray<InterfaceAnimationLayer*> layers;
};

}  // namespace Animation
}  // namespace Tovra
