/*
 * Builds a scene tree in memory and saves it to a file. Write makes the root and its fixed objects
 * through AddObject, which places each one with SetNamedValue, then hands the tree to the caller's
 * fill before saving.
 */
#include "support/ProgramScene.h"

#include <memory>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"

using namespace Tovra;

namespace ProgramScene {

const char kIdleReactions[] =
    "    def OnMessage(self, name, value, a, b):\n"
    "        pass\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// Groups are searched in index order, and one whose match has no value object is passed over. A
// null component skips the loop and gives false, so callers can pass a CreateComponent result
// unchecked.
bool SetNamedValue(Component::ContainerComponent* component, const char* name, const char* text) {
    for (int g = 0; component && g < component->GetPropertyGroupCount(); ++g) {
        Component::PropertyGroup* group = component->GetPropertyGroup(g);
        Component::Property* property = group ? group->FindProperty(name) : nullptr;
        if (property && property->value) {
            property->value->FromString(text);
            // The text changes only the property's value; Apply is then called on the group that
            // holds it.
            group->Apply();
            return true;
        }
    }
    return false;
}

Component::Container* AddObject(Component::Container* root, const char* name, const char* position) {
    Component::Container* object = root->CreateChild(BasicType::InternString("Container"));
    object->Rename(name);
    SetNamedValue(object->CreateComponent(BasicType::InternString("TransformGroup")), "Position", position);
    return object;
}

// The tree belongs to this call and root is destroyed on return, so fill must not keep it. A false
// from fill returns before any folder or file is made.
bool Write(const std::string& path,
           const std::function<bool(Component::Container* root, Component::Container* camera)>& fill) {
    Tool::RegisterEngine();
    std::unique_ptr<Component::Container> root(new Component::Container());
    root->SetRootContainer(root.get());
    root->Rename("Guide");
    root->CreateComponent(BasicType::InternString("TransformGroup"));
    if (!root->CreateComponent(BasicType::InternString("World"))) {
        return false;
    }
    Component::Container* camera = AddObject(root.get(), "Camera", "0,0,-4");
    camera->CreateComponent(BasicType::InternString("Camera"));
    Component::Container* sun = AddObject(root.get(), "Sun", "0,5,0");
    Component::ContainerComponent* light = sun->CreateComponent(BasicType::InternString("Light"));
    SetNamedValue(light, "LightType", "Directional");
    SetNamedValue(light, "LightRange", "Global");
    if (!fill(root.get(), camera)) {
        return false;
    }
    FileIO::Path file;
    file.SetAbsolute(path.c_str());
    file.GetFolder().CreateFolders();
    return root->SaveToPath(file);
}

}  // namespace ProgramScene
