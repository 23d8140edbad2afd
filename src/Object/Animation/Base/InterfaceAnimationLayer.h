#pragma once
// One channel of a keyframe animation, of any value type: the root and the
// editors hold layers through this interface.
#include <cstdint>

#include "foundation/CallbackList.h"

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace FileIO {
class Archive;
}
namespace Animation {

// What a layer drives; the kind also fixes the layer's value type.
struct AnimationLayerKind {
    enum : int32_t {
        Position = 0,       // Vector3
        Rotation = 1,       // Quaternion
        Scale = 2,          // Vector3
        EulerRotation = 3,  // Vector3, radians
        CubeTexture = 4,    // Path
        GroupTexture = 5,   // Path
        Texture = 6,        // Path
        Tint = 7,           // Color
        Alpha = 8,          // float
        UVOffset = 9,       // Vector2
        UVScale = 10,       // Vector2
        Last = UVScale
    };
};

class InterfaceAnimationLayer {
public:
    virtual ~InterfaceAnimationLayer();
    virtual int InsertKeyAtTime(float time) = 0;
    // 0 without keys or for a negative index; the last key's time past the end.
    virtual float GetKeyTime(int index) const = 0;
    // The count after the removal; an index outside the keys removes nothing.
    virtual int RemoveKey(int index) = 0;
    virtual void ResetTangents(int index) = 0;
    virtual void SetInterpolation(int32_t mode) = 0;
    virtual int32_t GetInterpolation() const = 0;
    // Writes the value at the time into the target component; nothing for a null target,
    // a target of another class or a layer without keys.
    virtual void Apply(float time, Component::ContainerComponent* target) = 0;
    virtual void UpdateLength() = 0;
    virtual bool Save(FileIO::Archive& ar) = 0;
    // False when the record was not read to its end (newer version, a kind of another
    // value type, a short file).
    virtual bool Load(FileIO::Archive& ar) = 0;
    // Copies a layer of the same value type; another type copies nothing.
    virtual void CopyFrom(const InterfaceAnimationLayer& other) = 0;

    virtual int32_t GetKind() const = 0;
    virtual float GetLength() const = 0;
};

// A new empty layer of the value type of the kind, or null for a kind above 10.
InterfaceAnimationLayer* CreateAnimationLayer(int32_t kind);

typedef DataCollection::CallbackList<InterfaceAnimationLayer*> AnimationLayerCallbackList;
// Observers of layers whose segment changed while applied (the curve editors).
AnimationLayerCallbackList& AnimationLayerCallbacks();
bool NotifyAnimationLayerCallbacks(InterfaceAnimationLayer* layer);

}  // namespace Animation
}  // namespace Tovra
