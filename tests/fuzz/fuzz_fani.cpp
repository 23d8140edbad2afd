// Fuzz target: the model animation reader, then the clip operations and the writer.
#include "ModelFuzzInput.h"
#include "Object/Fbx/Base/FbxAnimation.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"

// Loads and saves an animation, then samples its first stack and sets clip bounds on the same
// object.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tovra::Fbx::FbxAnimation animation;
    LoadThenSave(animation, data, size);
    // LoadThenSave does not report a failed load, so there may be no stacks here.
    if (animation.stacksByName && animation.stacksByName->stacks.GetCount() > 0) {
        const Tovra::Fbx::NodeAnimationStack* stack = animation.stacksByName->stacks[0];
        Tovra::Math3D::Vector3 v;
        Tovra::Math3D::Quaternion q;
        stack->EvaluateTranslation(0.5f, v);
        stack->EvaluateRotation(0.5f, q);
    }
    // Runs after a failed load too, and after the save, so these values are not written.
    animation.useClip = 1;
    animation.SetClipEnd(3.0f);
    animation.SetClipBegin(1.0f);
    return 0;
}
