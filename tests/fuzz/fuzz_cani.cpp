// Fuzz target: the custom animation file (".cani"): its layers and keys, then the length and
// the writer.
#include "ModelFuzzInput.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/Debugger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    Tovra::Animation::AnimationRoot root;
    LoadThenSave(root, data, size);
    return 0;
}
