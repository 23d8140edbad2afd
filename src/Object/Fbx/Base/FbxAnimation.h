#pragma once
// One converted animation of an imported model (".fani"): a stack per animated
// node, found by node name (or by node id in the oldest files), and the clip
// that the model property group sets.
#include <cstdint>
#include <memory>

#include "foundation/ArchiveTarget.h"
#include "foundation/InstanceArray.h"

namespace Tovra {
namespace Fbx {

class AnimationLayer;
class NodeAnimationStack;
class NodeAnimationStackArray;
class NodeAnimationStackArrayID;

class FbxAnimation : public FileIO::ArchiveTarget {
public:
    static constexpr int32_t kVersion = 4;

    FbxAnimation();
    ~FbxAnimation() override;

    // Version 4: the length, the stacks by name, the clip.
    bool Save(FileIO::Archive& ar) override;
    // False at a newer version or at the first damaged stack, layer or curve;
    // the stacks read before it stay.
    bool Load(FileIO::Archive& ar) override;

    // The largest span of the stacks' first layers: the clip when clipping, else the layer's length.
    void UpdateLength();
    void SetClipBegin(float value);
    void SetClipEnd(float value);
    void SetLayerClipFlags(uint8_t flag);

    std::unique_ptr<NodeAnimationStackArray> stacksByName;
    std::unique_ptr<NodeAnimationStackArrayID> stacksById;
    float length = 0.0f;
    uint8_t useClip = 0;
    float clipBegin = 0.0f;
    float clipEnd = 0.0f;

private:
    // The by-name stacks when there are any, else the by-id stacks, else null.
    DataCollection::InstanceArray<NodeAnimationStack*>* StacksInUse() const;
    template <class Visit>
    void ForEachLayer(Visit visit);
    float ApplyLayerClipBegin(float value);
    float ApplyLayerClipEnd(float value);
};

}  // namespace Fbx
}  // namespace Tovra
