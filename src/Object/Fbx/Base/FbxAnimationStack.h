#pragma once
// The animation of one node: layers of up to four key curves. The node
// components evaluate the first layer every frame.
#include <cstdint>
#include <memory>

#include "Object/Fbx/Base/FbxCurveKey.h"
#include "foundation/InstanceArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace Fbx {

class AnimationLayer {
public:
    AnimationLayer();
    ~AnimationLayer();
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);
    // The latest last-key time of the curves (0 at least).
    void UpdateLength();
    // The layer's clip begin when its clip flag is set.
    float GetTimeOffset() const { return clipFlag ? clipBegin : 0.0f; }

    std::unique_ptr<CurveKeys<Math3D::Vector3>> translation;
    std::unique_ptr<CurveKeys<Math3D::Quaternion>> rotation;
    std::unique_ptr<CurveKeys<Math3D::Vector3>> scaling;
    std::unique_ptr<CurveKeys<Math3D::Color>> color;
    float length = 0.0f;
    uint8_t clipFlag = 0;
    float clipBegin = 0.0f;
    float clipEnd = 0.0f;
};

class NodeAnimationStack {
public:
    bool Save(FileIO::Archive& ar) const;
    bool Load(FileIO::Archive& ar);

    // The first layer's curve at time plus the layer's offset; false (output
    // unchanged) without a first layer, that curve or keys.
    bool EvaluateTranslation(float time, Math3D::Vector3& out) const;
    bool EvaluateRotation(float time, Math3D::Quaternion& out) const;
    bool EvaluateScale(float time, Math3D::Vector3& out) const;
    const AnimationLayer* GetFirstLayer() const { return layers.GetCount() > 0 ? layers[0] : nullptr; }

    BasicType::String name;
    int32_t nodeId = 0;
    DataCollection::InstanceArray<AnimationLayer*> layers;
};

// Stacks by node name, in ascending unsigned byte order (files of version 2 on).
class NodeAnimationStackArray {
public:
    // Binary search; -1 when absent.
    int IndexOf(const char* name) const;
    NodeAnimationStack* Find(const char* name) const;

    DataCollection::InstanceArray<NodeAnimationStack*> stacks;
};

// Stacks by node id, ascending (version-1 files).
class NodeAnimationStackArrayID {
public:
    int IndexOf(int32_t id) const;
    NodeAnimationStack* Find(int32_t id) const;

    DataCollection::InstanceArray<NodeAnimationStack*> stacks;
};

}  // namespace Fbx
}  // namespace Tovra
