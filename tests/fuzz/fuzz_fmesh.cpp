// Fuzz target: the mesh file reader (vertex buffers, layer elements, skin links), then its writer.
#include "ModelFuzzInput.h"
#include "Object/Fbx/Base/FbxMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Fbx::Mesh mesh;
    LoadThenSave(mesh, data, size);
    return 0;
}
