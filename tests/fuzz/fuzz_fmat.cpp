// Fuzz target: the model-material block of a material file, then its writer.
#include "ModelFuzzInput.h"
#include "Resource/Material/MaterialImplementation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Fbx::MaterialImplementation block;
    LoadThenSave(block, data, size);
    return 0;
}
