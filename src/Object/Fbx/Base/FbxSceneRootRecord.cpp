/*
 * Stores and restores the content of a model file: the converter's values, the node tree, the box
 * and the path lists. Save writes the parts one after another and Load reads them in the same
 * order, the header, info, settings and root each checking a version of their own. Whenever the
 * tree changes, BuildNodeList must run again, because nodeList holds plain pointers into it.
 */
#include "Object/Fbx/Base/FbxSceneRootRecord.h"

#include "Resource/ModelRecordIO.h"

namespace Tovra {
namespace Fbx {

using namespace Resource::ModelRecordIO;

namespace {
const char* const kSceneRootSource = "Object\\Fbx\\Base\\FbxSceneRoot";
}

// In the stream the six values lie between the two texts, unlike the order of the members.
bool SceneRootHeader::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteText(ar, firstText);
    for (int32_t v : values)
        ar.WriteInt32(v);
    WriteText(ar, secondText);
    return true;
}

bool SceneRootHeader::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 135, kSceneRootSource))
        return false;
    if (version <= 0)
        return true;
    if (!ReadText(ar, firstText))
        return false;
    for (int32_t& v : values) {
        if (!ReadI32(ar, v))
            return false;
    }
    return ReadText(ar, secondText);
}

bool SceneRootInfo::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    for (const String& text : texts)
        WriteText(ar, text);
    return true;
}

bool SceneRootInfo::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 75, kSceneRootSource))
        return false;
    if (version <= 0)
        return true;
    for (String& text : texts) {
        if (!ReadText(ar, text))
            return false;
    }
    return true;
}

bool SceneRootSettings::Save(FileIO::Archive& ar) const {
    ar.WriteInt32(1);
    WriteBytes(ar, raw, 16);
    WriteText(ar, firstText);
    WriteText(ar, secondText);
    WriteBytes(ar, &first, 8);
    WriteBytes(ar, &second, 8);
    return true;
}

bool SceneRootSettings::Load(FileIO::Archive& ar) {
    int32_t version = 0;
    if (!ReadVersion(ar, version, 1, 190, kSceneRootSource))
        return false;
    return version <= 0 || (ReadBytes(ar, raw, 16) && ReadText(ar, firstText) && ReadText(ar, secondText) &&
                            ReadBytes(ar, &first, 8) && ReadBytes(ar, &second, 8));
}

SceneRootRecord::SceneRootRecord() {
    // A record that was not loaded yet thus already lists its root and is that node's owner.
    BuildNodeList();
}

SceneRootRecord::~SceneRootRecord() {}

bool SceneRootRecord::Save(FileIO::Archive& ar) {
    Serialize(ar);
    ar.WriteInt32(kVersion);
    WriteBytes(ar, &storedWords, 8);
    header.Save(ar);
    info.Save(ar);
    settings.Save(ar);
    root.Save(ar);
    box.Save(ar);
    WriteStringList(ar, animationPaths);
    WriteStringList(ar, meshPaths);
    WriteStringList(ar, materialPaths);
    ar.WriteUInt8(flip);
    ar.WriteInt32(axisCode);
    return true;
}

bool SceneRootRecord::Load(FileIO::Archive& ar) {
    // Save makes the same call ahead of its version; without the match the version would be read
    // from the wrong place.
    Serialize(ar);
    int32_t version = 0;
    if (!ReadVersion(ar, version, kVersion, 329, kSceneRootSource))
        return false;
    bool ok = true;
    if (version >= 1) {
        ok = ReadBytes(ar, &storedWords, 8) && header.Load(ar) && info.Load(ar) && settings.Load(ar) &&
             root.Load(ar) && box.Load(ar) && ReadStringList(ar, animationPaths) &&
             ReadStringList(ar, meshPaths) && ReadStringList(ar, materialPaths);
    }
    if (ok) {
        if (version >= 2)
            ok = ReadU8(ar, flip);
        else
            flip = 1;
    }
    // Below version 3 the axis code is 1, not the 6 a new record starts with. Versions 3 to 5
    // store it and are read alike.
    if (ok) {
        if (version >= 3)
            ok = ReadI32(ar, axisCode);
        else
            axisCode = 1;
    }
    // Runs after a failed read too: loading the root replaces its children, and the old list would
    // point at nodes that are gone. A refused version returns earlier, with the tree untouched.
    BuildNodeList();
    return ok;
}

void SceneRootRecord::BuildNodeList() {
    nodeList.Clear();
    root.CollectNodes(nodeList);
    for (int i = 0; i < nodeList.GetCount(); ++i)
        nodeList[i]->owner = this;
}

}  // namespace Fbx
}  // namespace Tovra
