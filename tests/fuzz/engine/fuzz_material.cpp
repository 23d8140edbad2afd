// Fuzz target: a material file (".fmat") as the material pool loads it for a scene (the
// material group, then the model-material block when there is one), its main texture, and its
// writer.
#include "EngineFuzz.h"
#include "Resource/Material/MaterialFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = EngineFuzz::FreshFolder() + "/material.fmat";
    if (!EngineFuzz::WriteProjectFile(file, data, size))
        return 0;
    Tovra::Resource::MaterialFile material;
    const Tovra::FileIO::Path path = EngineFuzz::ProjectPath(file);
    material.SetFilePath(path);
    if (material.LoadFromPath(path))
        Tovra::Resource::MaterialFile::GetMainTexture(&material);
    EngineFuzz::SaveToSink(material);
    return 0;
}
