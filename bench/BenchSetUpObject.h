#pragma once
// An object running a set-up script, added under the root as a script call adds it, and one frame of
// the program: what the benchmarks whose scene a script builds share.
#include <cstdint>

#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Scene/ScriptStepMember.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Bench {

// scriptPath as the Script value takes it ("$project/Scripts/Many.py"); false when the object has no
// Script value to set.
inline bool AddSetUpObject(Component::Container* root, const char* scriptPath) {
    Scene::ScriptCallScope call;
    const uint64_t rootId = root->GetId();
    const uint64_t child = static_cast<uint64_t>(
        ENG_CAPI_Container_AddNewChild(static_cast<uint32_t>(rootId), static_cast<uint32_t>(rootId >> 32)));
    const uint64_t script = static_cast<uint64_t>(ENG_CAPI_Container_AddNewComponent(
        static_cast<uint32_t>(child), static_cast<uint32_t>(child >> 32), u"ScriptComponent"));
    auto* component = dynamic_cast<Component::ContainerComponent*>(Component::FindComponentById(script));
    for (int g = 0; component && g < component->GetPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component->GetPropertyGroup(g);
        Component::Property* property = group ? group->FindProperty("Script") : nullptr;
        if (property && property->value) {
            property->value->FromString(scriptPath);
            group->Apply();
            return true;
        }
    }
    return false;
}

// One frame of the program, drawn offscreen.
inline void DrawFrame(Tool::ToolCenter& center) {
    Tool::ToolWorldRenderer* renderer = center.GetWorldRenderer(0);
    renderer->RequestUpdate();
    renderer->EnableRendering();
    center.Update();
}

}  // namespace Bench
}  // namespace Tovra
