/*
 * Stores, loads and copies a set of curve layers and keeps their common length. A saved stream
 * holds what Serialize handles, then version, loop count and layer count, then for each entry a
 * kind and the layer's own record; loading walks the same order and uses the kind to create the
 * object that reads the record. Load and CopyFrom replace the layers and finish with
 * RecomputeLength, so code that changes keys later has to call it again.
 */
#include "Object/Animation/Base/AnimationRoot.h"

#include "Object/Animation/Base/InterfaceAnimationLayer.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"

namespace Tovra {
namespace Animation {

namespace {

constexpr const char* kRootSource = "Object/Animation/Base/AnimationRoot";

// Where reading stopped, and the file's size: the file's own position (the archive counts the
// bytes it asked for, also those a short read did not give).
void StoppedAt(FileIO::Archive& ar, long long& at, long long& size) {
    // Without a file behind the archive the byte count stands for both numbers, so a message then
    // shows the same value twice.
    FileIO::FileBase* file = ar.GetFile();
    at = file ? static_cast<long long>(file->Tell()) : static_cast<long long>(ar.GetByteCount());
    size = file ? static_cast<long long>(file->GetSize()) : at;
}

// Names the file and the offset where reading stopped.
void LogCutShort(FileIO::Archive& ar, int32_t entry, int32_t count) {
    long long at = 0, size = 0;
    StoppedAt(ar, at, size);
    Debugger::LogFiltered(Debugger::LogResourceLoadError,
                          "Animation::AnimationRoot %s: layer %d of %d cannot be read, the rest is skipped "
                          "(reading stopped at offset %lld of %lld)",
                          ar.GetPath().GetWindowsPath().GetText(), entry, count, at, size);
}

}  // namespace

AnimationRoot::AnimationRoot() {}

AnimationRoot::~AnimationRoot() {}

bool AnimationRoot::Save(FileIO::Archive& ar) {
    Serialize(ar);
    // Null slots are skipped in the loop below, so they must not be counted either: a count above
    // the entries written would send Load past the last record.
    int32_t count = 0;
    for (InterfaceAnimationLayer* layer : layers)
        count += layer ? 1 : 0;
    ar.WriteInt32(kFileVersion);
    ar.WriteInt32(loopCount);
    ar.WriteInt32(count);
    for (InterfaceAnimationLayer* layer : layers) {
        if (!layer)
            continue;
        // The kind goes ahead of the record because Load needs it to choose the layer class before
        // it can read any further.
        ar.WriteInt32(layer->GetKind());
        layer->Save(ar);
    }
    return true;
}

bool AnimationRoot::Load(FileIO::Archive& ar) {
    Serialize(ar);
    int32_t version = 0;
    if (!ar.ReadInt32(version)) {
        long long at = 0, size = 0;
        StoppedAt(ar, at, size);
        Debugger::LogFiltered(Debugger::LogResourceLoadError,
                              "Animation::AnimationRoot %s: the file ends before its version (%lld bytes)",
                              ar.GetPath().GetWindowsPath().GetText(), size);
        return false;
    }
    // A refused version returns before layers.Clear(), so the object keeps the layers it had.
    if (!ar.CheckVersion(version, kFileVersion, __LINE__, kRootSource))
        return false;
    layers.Clear();
    int32_t count = 0;
    // Version 0 has neither loop count nor layers here: it ends with no layers, length 0 and a
    // result of true.
    if (version >= 1 && !(ar.ReadInt32(loopCount) && ar.ReadInt32(count))) {
        long long at = 0, size = 0;
        StoppedAt(ar, at, size);
        Debugger::LogFiltered(Debugger::LogResourceLoadError,
                              "Animation::AnimationRoot %s: the file ends in its header, no layer is read "
                              "(reading stopped at offset %lld of %lld)",
                              ar.GetPath().GetWindowsPath().GetText(), at, size);
    } else if (version >= 1) {
        // Each entry is read to its end or not at all: after a part-read entry the next
        // one would start at a wrong offset, so the reading stops there.
        for (int32_t i = 0; i < count; ++i) {
            int32_t kind = -1;
            // A kind that was not read is never passed on. With a count of 3 and an unusable kind
            // in entry 1, layer 0 stays and the log says "layer 1 of 3".
            InterfaceAnimationLayer* layer = ar.ReadInt32(kind) ? CreateAnimationLayer(kind) : nullptr;
            if (!layer) {
                LogCutShort(ar, i, count);
                break;
            }
            // Added before its record is read, so a layer whose Load fails still stays in the
            // list, as the last one.
            layers.Add(layer);
            if (!layer->Load(ar)) {
                LogCutShort(ar, i, count);
                break;
            }
        }
    }
    // Needed after a shortened read as well, since the layers that stay decide the length.
    RecomputeLength();
    return true;
}

bool AnimationRoot::CopyFrom(const AnimationRoot& other) {
    // Copying onto itself would clear the very layers it is about to read.
    if (&other == this)
        return true;
    loopCount = other.loopCount;
    layers.Clear();
    for (InterfaceAnimationLayer* source : other.layers) {
        // Creating by the source's kind gives the copy the same value type, without which CopyFrom
        // copies nothing.
        InterfaceAnimationLayer* layer = source ? CreateAnimationLayer(source->GetKind()) : nullptr;
        if (!layer)
            continue;
        layer->CopyFrom(*source);
        layers.Add(layer);
    }
    RecomputeLength();
    return true;
}

InterfaceAnimationLayer* AnimationRoot::FindLayer(int32_t kind) const {
    for (InterfaceAnimationLayer* layer : layers) {
        if (layer && layer->GetKind() == kind)
            return layer;
    }
    return nullptr;
}

void AnimationRoot::RecomputeLength() {
    // Starting from 0 gives an animation without layers the length 0; lengths 2.0, 3.5 and 1.0
    // give 3.5.
    length = 0.0f;
    for (InterfaceAnimationLayer* layer : layers) {
        if (!layer)
            continue;
        layer->UpdateLength();
        if (layer->GetLength() > length)
            length = layer->GetLength();
    }
}

}  // namespace Animation
}  // namespace Tovra
