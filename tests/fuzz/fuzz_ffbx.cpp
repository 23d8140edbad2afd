// Fuzz target: the scene root file reader (node tree, blocks, path lists), then its writer.
#include "ModelFuzzInput.h"
#include "Object/Fbx/Base/FbxSceneRootRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Fbx::SceneRootRecord scene;
    LoadThenSave(scene, data, size);
    return 0;
}
