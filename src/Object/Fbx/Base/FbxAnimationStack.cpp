/*
 * Reads, writes, searches and evaluates the key curves of animated nodes. A stack holds layers and
 * a layer holds optional curves, each saved behind a presence byte; loading walks the same nesting
 * and stops at the first failure. Evaluation goes through one shared helper that picks a curve of
 * the first layer by member pointer. The two array types find a stack by binary search, which
 * works only while their entries stay sorted by the key they search for.
 */
#include "Object/Fbx/Base/FbxAnimationStack.h"

#include <cmath>
#include <cstring>

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {

const char* const kAnimationStackSource = "Object\\Fbx\\Base\\FbxAnimation";

template <class Curve>
void SaveCurve(FileIO::Archive& ar, const std::unique_ptr<Curve>& curve) {
    ar.WriteUInt8(curve ? 1 : 0);
    if (curve)
        curve->Save(ar);
}

template <class Curve>
bool LoadCurve(FileIO::Archive& ar, std::unique_ptr<Curve>& curve) {
    uint8_t present = 0;
    if (!ReadU8(ar, present))
        return false;
    // An absent curve is a valid result: the pointer is left as it was and loading goes on with
    // the next curve.
    if (present == 0)
        return true;
    curve.reset(new Curve());
    return curve->Load(ar);
}

template <class Curve>
void Stretch(float& length, const std::unique_ptr<Curve>& curve) {
    if (curve && curve->keys.GetCount() > 0 && curve->GetLastTime() > length)
        length = curve->GetLastTime();
}

template <class Curve, class Value>
bool EvaluateFirstLayer(const NodeAnimationStack& stack, std::unique_ptr<Curve> AnimationLayer::*which,
                        float time, Value& out) {
    const AnimationLayer* layer = stack.GetFirstLayer();
    if (!layer || !(layer->*which))
        return false;
    // The curve works on a copy, so a failed evaluation leaves the caller's value alone. With the
    // clip flag set and a clip begin of 1.5, time 0.25 is evaluated at 1.75.
    Value value = out;
    if (!(layer->*which)->Evaluate(time + layer->GetTimeOffset(), value))
        return false;
    out = value;
    return true;
}

}  // namespace

AnimationLayer::AnimationLayer() {}

AnimationLayer::~AnimationLayer() {}

bool AnimationLayer::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(2);
    ar.WriteFloat(length);
    SaveCurve(ar, translation);
    SaveCurve(ar, rotation);
    SaveCurve(ar, scaling);
    SaveCurve(ar, color);
    ar.WriteUInt8(clipFlag);
    ar.WriteFloat(clipBegin);
    ar.WriteFloat(clipEnd);
    return true;
}

bool AnimationLayer::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 2, 96, kAnimationStackSource))
        return false;
    if (version >= 1) {
        if (!ReadF32(ar, length) || !LoadCurve(ar, translation) || !LoadCurve(ar, rotation) ||
            !LoadCurve(ar, scaling) || !LoadCurve(ar, color))
            return false;
    }
    if (version >= 2 && !(ReadU8(ar, clipFlag) && ReadF32(ar, clipBegin) && ReadF32(ar, clipEnd)))
        return false;
    // Times that are not finite numbers would make the length and every clip test NaN.
    if (std::isfinite(length) && std::isfinite(clipBegin) && std::isfinite(clipEnd))
        return true;
    // All three times are cleared together, so no half-valid clip remains; the curves already read
    // stay in the layer, but the load counts as failed.
    length = clipBegin = clipEnd = 0.0f;
    return false;
}

void AnimationLayer::UpdateLength() {
    length = 0.0f;
    Stretch(length, translation);
    Stretch(length, rotation);
    Stretch(length, scaling);
    Stretch(length, color);
}

bool NodeAnimationStack::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(2);
    WriteText(ar, name);
    WriteOwnedList(ar, layers);
    return true;
}

bool NodeAnimationStack::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 2, 243, kAnimationStackSource))
        return false;
    if (version <= 0)
        return true;
    // Version 1 stores a number and version 2 a text in the same place, so reading the wrong kind
    // would misplace everything after it.
    if (version == 1 ? !ReadI32(ar, nodeId) : !ReadText(ar, name))
        return false;
    return ReadOwnedList(ar, layers);
}

bool NodeAnimationStack::EvaluateTranslation(float time, Math3D::Vector3& out) const {
    return EvaluateFirstLayer(*this, &AnimationLayer::translation, time, out);
}

bool NodeAnimationStack::EvaluateRotation(float time, Math3D::Quaternion& out) const {
    return EvaluateFirstLayer(*this, &AnimationLayer::rotation, time, out);
}

bool NodeAnimationStack::EvaluateScale(float time, Math3D::Vector3& out) const {
    return EvaluateFirstLayer(*this, &AnimationLayer::scaling, time, out);
}

int NodeAnimationStackArray::IndexOf(const char* name) const {
    const char* key = name ? name : "";
    int lo = 0;
    int hi = stacks.GetCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // strcmp compares bytes as unsigned, which must match the sort order of the array. An
        // empty slot counts as smaller than any name and sends the search right. Among arm, hip
        // and leg, a search for leg tries hip at 1, then finds leg at 2.
        const int c = stacks[mid] ? std::strcmp(key, stacks[mid]->name.GetText()) : 1;
        if (c == 0)
            return mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

NodeAnimationStack* NodeAnimationStackArray::Find(const char* name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : stacks[i];
}

int NodeAnimationStackArrayID::IndexOf(int32_t id) const {
    int lo = 0;
    int hi = stacks.GetCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // An empty slot takes the lowest possible id, so the search moves right past it. The extra
        // pointer test below keeps a search for that very id from returning an empty slot.
        const int32_t key = stacks[mid] ? stacks[mid]->nodeId : INT32_MIN;
        if (key == id && stacks[mid])
            return mid;
        if (id < key)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

NodeAnimationStack* NodeAnimationStackArrayID::Find(int32_t id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : stacks[i];
}

}  // namespace Fbx
}  // namespace Tovra
