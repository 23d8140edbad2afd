// Fuzz target: the custom animation file (".cani"): its layers and keys, then the length and
// the writer.
#include "ModelFuzzInput.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "foundation/Debugger.h"

// Applying a layer to a scene object is no part of reading the file, and the fuzz build has no
// scene: the layers' Apply members are stubs here.
namespace Tovra {
namespace Animation {
#define VL_FUZZ_NO_APPLY(T) \
    template <>             \
    void AnimationLayer<T>::Apply(float, Component::ContainerComponent*) {}
VL_FUZZ_NO_APPLY(float)
VL_FUZZ_NO_APPLY(Math3D::Vector2)
VL_FUZZ_NO_APPLY(Math3D::Vector3)
VL_FUZZ_NO_APPLY(Math3D::Quaternion)
VL_FUZZ_NO_APPLY(Math3D::Color)
VL_FUZZ_NO_APPLY(FileIO::Path)
#undef VL_FUZZ_NO_APPLY
}  // namespace Animation
}  // namespace Tovra

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Debugger::LogMask = 0;
    Tovra::Animation::AnimationRoot root;
    LoadThenSave(root, data, size);
    return 0;
}
