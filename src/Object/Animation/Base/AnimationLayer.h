#pragma once
// A layer of one value type: its kind, the segment of its last application, its
// length and its curve. Built in AnimationLayer.cpp for the six value types.
#include "Object/Animation/Base/AniCurveKeys.h"
#include "Object/Animation/Base/InterfaceAnimationLayer.h"

namespace Tovra {
namespace Animation {

template <class T>
class AnimationLayer : public InterfaceAnimationLayer {
public:
    explicit AnimationLayer(int32_t layerKind) : kind(layerKind) {}
    ~AnimationLayer() override;

    int InsertKeyAtTime(float time) override;
    float GetKeyTime(int index) const override;
    int RemoveKey(int index) override;
    // Zero tangents for the key; nothing for Quaternion and Path layers.
    void ResetTangents(int index) override;
    void SetInterpolation(int32_t mode) override;
    int32_t GetInterpolation() const override;
    void Apply(float time, Component::ContainerComponent* target) override;
    void UpdateLength() override;
    // i32 version 1, the kind, the curve record.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    void CopyFrom(const InterfaceAnimationLayer& other) override;
    int32_t GetKind() const override { return kind; }
    float GetLength() const override { return length; }

    // Whether a kind's layers hold values of this layer's type.
    static bool HoldsKind(int32_t layerKind);

    int32_t kind;
    int32_t currentKey = 0;
    float length = 0.0f;
    AniCurveKeys<T> curve;
};

template <>
void AnimationLayer<Math3D::Quaternion>::ResetTangents(int);
template <>
void AnimationLayer<FileIO::Path>::ResetTangents(int);
template <>
void AnimationLayer<float>::Apply(float, Component::ContainerComponent*);
template <>
void AnimationLayer<Math3D::Vector2>::Apply(float, Component::ContainerComponent*);
template <>
void AnimationLayer<Math3D::Vector3>::Apply(float, Component::ContainerComponent*);
template <>
void AnimationLayer<Math3D::Quaternion>::Apply(float, Component::ContainerComponent*);
template <>
void AnimationLayer<Math3D::Color>::Apply(float, Component::ContainerComponent*);
template <>
void AnimationLayer<FileIO::Path>::Apply(float, Component::ContainerComponent*);

extern template class AnimationLayer<float>;
extern template class AnimationLayer<Math3D::Vector2>;
extern template class AnimationLayer<Math3D::Vector3>;
extern template class AnimationLayer<Math3D::Quaternion>;
extern template class AnimationLayer<Math3D::Color>;
extern template class AnimationLayer<FileIO::Path>;

}  // namespace Animation
}  // namespace Tovra
