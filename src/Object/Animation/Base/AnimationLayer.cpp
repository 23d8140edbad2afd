/*
 * Creates keyframe layers by kind and edits, stores, loads and copies them, leaving the key work
 * to the layer's curve. CreateAnimationLayer picks the value type for a kind, and HoldsKind
 * answers the reverse question for Load and Apply, so the two mappings must agree. The length is
 * cached: editing keys leaves it alone until UpdateLength runs, which Load does itself. One
 * callback list is shared by the layers of all value types.
 */
#include "Object/Animation/Base/AnimationLayer.h"

#include "foundation/Archive.h"

namespace Tovra {
namespace Animation {

using FileIO::Archive;
using FileIO::Path;
using Math3D::Color;
using Math3D::Quaternion;
using Math3D::Vector2;
using Math3D::Vector3;

namespace {

constexpr const char* kLayerSource = "Object/Animation/Base/AnimationLayer";

bool KindIn(int32_t kind, int32_t first, int32_t last) {
    return kind >= first && kind <= last;
}

// The pointer only selects the overload for the value type; HoldsKind passes null, so it must
// never be dereferenced.
bool HoldsValue(const float*, int32_t kind) {
    return kind == AnimationLayerKind::Alpha;
}
bool HoldsValue(const Vector2*, int32_t kind) {
    return KindIn(kind, AnimationLayerKind::UVOffset, AnimationLayerKind::UVScale);
}
bool HoldsValue(const Vector3*, int32_t kind) {
    return kind == AnimationLayerKind::Position || kind == AnimationLayerKind::Scale ||
           kind == AnimationLayerKind::EulerRotation;
}
bool HoldsValue(const Quaternion*, int32_t kind) {
    return kind == AnimationLayerKind::Rotation;
}
bool HoldsValue(const Color*, int32_t kind) {
    return kind == AnimationLayerKind::Tint;
}
bool HoldsValue(const Path*, int32_t kind) {
    return KindIn(kind, AnimationLayerKind::CubeTexture, AnimationLayerKind::Texture);
}

}  // namespace

InterfaceAnimationLayer::~InterfaceAnimationLayer() {}

// The caller owns the new layer. A kind added here also needs its HoldsValue overload extended, or
// Load refuses the layer's own records and Apply does nothing. An unknown kind gives null.
InterfaceAnimationLayer* CreateAnimationLayer(int32_t kind) {
    switch (kind) {
        case AnimationLayerKind::Position:
        case AnimationLayerKind::Scale:
        case AnimationLayerKind::EulerRotation:
            return new AnimationLayer<Vector3>(kind);
        case AnimationLayerKind::Rotation:
            return new AnimationLayer<Quaternion>(kind);
        case AnimationLayerKind::CubeTexture:
        case AnimationLayerKind::GroupTexture:
        case AnimationLayerKind::Texture:
            return new AnimationLayer<Path>(kind);
        case AnimationLayerKind::Tint:
            return new AnimationLayer<Color>(kind);
        case AnimationLayerKind::Alpha:
            return new AnimationLayer<float>(kind);
        case AnimationLayerKind::UVOffset:
        case AnimationLayerKind::UVScale:
            return new AnimationLayer<Vector2>(kind);
        default:
            return nullptr;
    }
}

// Built on first call, so code running during static initialization can already register.
AnimationLayerCallbackList& AnimationLayerCallbacks() {
    static AnimationLayerCallbackList callbacks;
    return callbacks;
}

bool NotifyAnimationLayerCallbacks(InterfaceAnimationLayer* layer) {
    return AnimationLayerCallbacks().Invoke(layer);
}

template <class T>
AnimationLayer<T>::~AnimationLayer() {}

template <class T>
bool AnimationLayer<T>::HoldsKind(int32_t layerKind) {
    return HoldsValue(static_cast<const T*>(nullptr), layerKind);
}

template <class T>
int AnimationLayer<T>::InsertKeyAtTime(float time) {
    return curve.InsertKeyAtTime(time);
}

template <class T>
float AnimationLayer<T>::GetKeyTime(int index) const {
    // An index past the end reads the last key: with 3 keys, index 7 gives the time of key 2. A
    // negative index or an empty curve gives 0.
    const int n = curve.GetKeyCount();
    if (n == 0 || index < 0)
        return 0.0f;
    return curve.keys[index > n - 1 ? n - 1 : index].time;
}

template <class T>
int AnimationLayer<T>::RemoveKey(int index) {
    if (index >= 0 && index < curve.GetKeyCount())
        curve.RemoveKeyAt(index);
    // The count of keys left, also when the index was out of range and nothing was removed.
    return curve.GetKeyCount();
}

template <class T>
void AnimationLayer<T>::ResetTangents(int index) {
    if (index < 0 || index >= curve.GetKeyCount())
        return;
    curve.keys[index].inTangent = T();
    curve.keys[index].outTangent = T();
}

// Quaternion and Path keys have no tangent members, so the general body would not compile when the
// class is instantiated below.
template <>
void AnimationLayer<Quaternion>::ResetTangents(int) {}

template <>
void AnimationLayer<Path>::ResetTangents(int) {}

template <class T>
void AnimationLayer<T>::SetInterpolation(int32_t mode) {
    curve.interpolation = mode;
}

template <class T>
int32_t AnimationLayer<T>::GetInterpolation() const {
    return curve.interpolation;
}

template <class T>
void AnimationLayer<T>::UpdateLength() {
    const int n = curve.GetKeyCount();
    // Keys are in time order, so the last one ends the layer: keys at 0, 1.5 and 4 give 4. No
    // keys, or a last key at or before 0, give 0.
    length = n >= 1 && curve.keys[n - 1].time > 0.0f ? curve.keys[n - 1].time : 0.0f;
}

template <class T>
bool AnimationLayer<T>::Save(Archive& ar) {
    // Load reads in this same order. The length and current segment are not stored.
    ar.WriteInt32(1);
    ar.WriteInt32(kind);
    return curve.Save(ar);
}

template <class T>
bool AnimationLayer<T>::Load(Archive& ar) {
    int32_t version = 0;
    bool whole = ar.ReadInt32(version) && ar.CheckVersion(version, 1, __LINE__, kLayerSource);
    if (whole && version > 0) {
        int32_t storedKind = 0;
        // A kind of another value type would make Apply take the target's value as the
        // wrong type: such a record is refused and the layer stays empty.
        whole = ar.ReadInt32(storedKind) && HoldsKind(storedKind);
        if (whole) {
            kind = storedKind;
            whole = curve.Load(ar);
        }
    }
    // Runs after a failure too, since keys read before it stay in the curve and the length must
    // match them.
    UpdateLength();
    return whole;
}

template <class T>
void AnimationLayer<T>::CopyFrom(const InterfaceAnimationLayer& other) {
    // A layer of another value type fails the cast and leaves this one unchanged. Within one type
    // the kind is copied too, so a Position layer can become a Scale layer.
    const AnimationLayer<T>* source = dynamic_cast<const AnimationLayer<T>*>(&other);
    if (!source || source == this)
        return;
    kind = source->kind;
    currentKey = source->currentKey;
    length = source->length;
    curve.interpolation = source->curve.interpolation;
    curve.keys = source->curve.keys;
}

// These must follow the member definitions above, as only members defined by this point are
// instantiated. Apply is specialized per type elsewhere.
template class AnimationLayer<float>;
template class AnimationLayer<Vector2>;
template class AnimationLayer<Vector3>;
template class AnimationLayer<Quaternion>;
template class AnimationLayer<Color>;
template class AnimationLayer<Path>;

}  // namespace Animation
}  // namespace Tovra
