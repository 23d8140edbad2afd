// Fuzz target: the engine configuration ("Engine.Config" in the documents folder) as a run
// reads it at its start, then written again.
#include "EngineFuzz.h"
#include "Resource/ConfigFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!EngineFuzz::WriteProjectFile("quillmere/Engine.Config", data, size))
        return 0;
    Tovra::Resource::ConfigFile config;
    config.LoadOrCreate();
    EngineFuzz::SaveToSink(config);
    return 0;
}
