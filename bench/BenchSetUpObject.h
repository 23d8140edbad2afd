#pragma once
// An object running a set-up script, added under the root as a script call adds it, and one frame of
// the program: what the benchmarks whose scene a script builds share.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchScratch.h"
#include "BenchScriptText.h"
#include "Component/Container.h"
#include "Component/LinkableManager.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Scene/ScriptStepMember.h"
#include "app/ToolCenter.h"
#include "app/ToolWorldRenderer.h"
#include "app/VistaleafApp.h"
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Bench {

// A copy of the sample (from the repository root) in the scratch folder under that name, with
// Scripts/Empty.py, whose class Empty does nothing; answers the copy's folder.
inline std::filesystem::path CopySampleWithEmptyScript(const std::string& name) {
    const std::filesystem::path project = std::filesystem::path(Scratch()) / name;
    std::filesystem::remove_all(project);
    std::filesystem::copy("samples/Demo", project, std::filesystem::copy_options::recursive);
    std::ofstream(project / "Scripts/Empty.py", std::ios::binary)
        << "class Empty:\n"
        << kIdleMethods << "    def OnCreate(self, id):\n"
        << "        pass\n"
        << "    def Update(self):\n"
        << "        pass\n";
    return project;
}

// Starts the program headless on the project's Scenes/demo.fsf; false when it does not start.
inline bool StartOnProject(Tool::CVistaleafApp& app, const std::string& project) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    static std::u16string projectArg;
    projectArg.assign(project.begin(), project.end());
    const char16_t* const args[] = {u"vistaleaf", projectArg.c_str(), u"Scenes/demo.fsf"};
    return app.InitInstance(3, args);
}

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
