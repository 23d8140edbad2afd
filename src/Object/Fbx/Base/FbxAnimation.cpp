/*
 * Stores an animation's node stacks and keeps its length and clip in step with their layers. Load
 * fills one of two stack arrays, depending on the file version, and the other methods reach the
 * stacks through StacksInUse, so they need not know which one it was. The clip setters push a time
 * into every layer, where it is limited to that layer's length, and then recompute the overall
 * length from the first layers.
 */
#include "Object/Fbx/Base/FbxAnimation.h"

#include <algorithm>
#include <cmath>

#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

FbxAnimation::FbxAnimation() {}

FbxAnimation::~FbxAnimation() {}

bool FbxAnimation::Save(FileIO::Archive& ar) {
    Serialize(ar);
    ar.WriteInt32(kVersion);
    ar.WriteFloat(length);
    if (stacksByName) {
        WriteOwnedList(ar, stacksByName->stacks);
    } else {
        // A missing array still writes a list head, because Load expects a list before the clip
        // fields.
        WriteListHead(ar, 0);
    }
    ar.WriteUInt8(useClip);
    ar.WriteFloat(clipBegin);
    ar.WriteFloat(clipEnd);
    return true;
}

bool FbxAnimation::Load(FileIO::Archive& ar) {
    // Both arrays are dropped first, so at most one exists after a load and StacksInUse cannot
    // return stacks from an earlier file.
    stacksByName.reset();
    stacksById.reset();
    Serialize(ar);
    int32_t version = 0;
    if (!ReadVersion(ar, version, kVersion, 577, "Object\\Fbx\\Base\\FbxAnimation"))
        return false;
    if (version >= 1 && !ReadF32(ar, length))
        return false;
    // A length that is not a finite number would make every loop and clip test NaN.
    if (!std::isfinite(length)) {
        length = 0.0f;
        return false;
    }
    // Empty slots are dropped: the arrays are searched by key.
    if (version == 1) {
        stacksById.reset(new NodeAnimationStackArrayID());
        if (!ReadOwnedList(ar, stacksById->stacks, true))
            return false;
    } else if (version >= 2) {
        stacksByName.reset(new NodeAnimationStackArray());
        if (!ReadOwnedList(ar, stacksByName->stacks, true))
            return false;
    }
    // Fields newer than the file keep their present values: a version 2 file ends after the
    // stacks, and a version 3 file adds useClip but no clip times.
    if (version >= 3 && !ReadU8(ar, useClip))
        return false;
    if (version >= 4 && !(ReadF32(ar, clipBegin) && ReadF32(ar, clipEnd)))
        return false;
    if (std::isfinite(clipBegin) && std::isfinite(clipEnd))
        return true;
    clipBegin = clipEnd = 0.0f;
    return false;
}

DataCollection::InstanceArray<NodeAnimationStack*>* FbxAnimation::StacksInUse() const {
    return stacksByName ? &stacksByName->stacks : stacksById ? &stacksById->stacks : nullptr;
}

template <class Visit>
void FbxAnimation::ForEachLayer(Visit visit) {
    DataCollection::InstanceArray<NodeAnimationStack*>* stacks = StacksInUse();
    if (!stacks)
        return;
    for (NodeAnimationStack* stack : *stacks) {
        if (!stack)
            continue;
        for (AnimationLayer* layer : stack->layers) {
            if (layer)
                visit(*layer);
        }
    }
}

void FbxAnimation::UpdateLength() {
    length = 0.0f;
    const bool byName = stacksByName != nullptr;
    DataCollection::InstanceArray<NodeAnimationStack*>* stacks = StacksInUse();
    if (!stacks)
        return;
    for (NodeAnimationStack* stack : *stacks) {
        if (!stack || stack->layers.GetCount() == 0 || !stack->layers[0])
            continue;
        AnimationLayer& layer = *stack->layers[0];
        const bool clipping = byName ? useClip == 1 : layer.clipFlag == 1;
        float span = 0.0f;
        // A clip from 1.0 to 2.5 gives a span of 1.5. In this case layer.length is not recomputed,
        // so it remains the full length against which the clip setters limit their values.
        if (clipping) {
            span = layer.clipEnd - layer.clipBegin;
        } else {
            layer.UpdateLength();
            span = layer.length;
        }
        length = std::max(length, span);
    }
}

float FbxAnimation::ApplyLayerClipBegin(float value) {
    float largest = 0.0f;
    ForEachLayer([&](AnimationLayer& layer) {
        // For a value of 5 and layers of length 3 and 8, the layers begin at 3 and 5 and the
        // result is 5. A layer's end is pushed up where needed, so its clip never runs backwards.
        const float applied = value <= layer.length ? value : layer.length;
        largest = std::max(largest, applied);
        layer.clipBegin = applied;
        if (applied > layer.clipEnd)
            layer.clipEnd = applied;
    });
    return largest;
}

float FbxAnimation::ApplyLayerClipEnd(float value) {
    float largest = 0.0f;
    ForEachLayer([&](AnimationLayer& layer) {
        const float applied = value <= layer.length ? value : layer.length;
        largest = std::max(largest, applied);
        layer.clipEnd = applied;
        if (applied < layer.clipBegin)
            layer.clipBegin = applied;
    });
    return largest;
}

void FbxAnimation::SetClipBegin(float value) {
    if (useClip == 0)
        return;
    const float v = std::max(0.0f, value);
    const float applied = ApplyLayerClipBegin(v);
    const float before = clipBegin;
    if (before > applied) {
        clipBegin = applied;
    } else if (before > clipEnd) {
        clipEnd = ApplyLayerClipEnd(std::max(0.0f, before));
        UpdateLength();
    } else {
        clipBegin = v;
    }
    UpdateLength();
}

void FbxAnimation::SetClipEnd(float value) {
    if (useClip == 0)
        return;
    // The stored end is the largest one a layer accepted, so it cannot lie beyond the longest
    // layer; without layers it becomes 0.
    clipEnd = ApplyLayerClipEnd(std::max(0.0f, value));
    UpdateLength();
}

void FbxAnimation::SetLayerClipFlags(uint8_t flag) {
    // The flag also switches the layers' time offset, so evaluation changes at once, while the
    // animation's length stays until UpdateLength runs.
    ForEachLayer([flag](AnimationLayer& layer) { layer.clipFlag = flag; });
}

}  // namespace Fbx
}  // namespace Tovra
