// Writes the sample project: PROJECT/Scenes/demo.fsf (a camera, lights, the
// primitive shapes on a textured ground) and PROJECT/Assets/Textures/ground.png,
// through the engine's own scene and image saving code.
//
//   vistaleaf-make-sample PROJECT_DIR
#include <cstdio>
#include <memory>
#include <string>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "app/RegisterEngine.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "foundation/String.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Component::ContainerComponent;

// Sets a property by name in any of the component's groups, from its text form.
bool SetValue(ContainerComponent* component, const char* name, const char* text) {
    if (!component) {
        return false;
    }
    for (int g = 0; g < component->GetPropertyGroupCount(); ++g) {
        Tovra::Component::PropertyGroup* group = component->GetPropertyGroup(g);
        if (Tovra::Component::Property* property = group ? group->FindProperty(name) : nullptr) {
            property->value->FromString(text);
            group->Apply();
            return true;
        }
    }
    std::fprintf(stderr, "make-sample: %s has no value %s\n", component->GetClassName().GetText(), name);
    return false;
}

ContainerComponent* Add(Container* container, const char* className) {
    ContainerComponent* component = container->CreateComponent(InternString(className));
    if (!component) {
        std::fprintf(stderr, "make-sample: no component class %s in this build\n", className);
    }
    return component;
}

// A child object with its transform: position, rotation (Euler degrees as
// x, y, z) and scale.
Container* AddObject(Container* root, const char* name, const char* position, const char* rotation,
                     const char* scale) {
    Container* object = root->CreateChild(InternString("Container"));
    object->Rename(name);
    ContainerComponent* group = Add(object, "TransformGroup");
    SetValue(group, "Position", position);
    if (rotation) {
        SetValue(group, "Rotation", rotation);
    }
    if (scale) {
        SetValue(group, "Scale", scale);
    }
    return object;
}

bool WriteGroundTexture(const std::string& path) {
    Tovra::TexImage::TextureImagePNG image;
    const int size = 256;
    if (!image.Create(size, size, 32, -1)) {
        return false;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool light = ((x / 32) + (y / 32)) % 2 == 0;
            const uint8_t v = light ? 200 : 90;
            image.SetPixelRGBA(x, y, v, static_cast<uint8_t>(light ? 190 : 110), static_cast<uint8_t>(v / 2),
                               255);
        }
    }
    Tovra::FileIO::Path file;
    file.SetAbsolute(path.c_str());
    file.GetFolder().CreateFolders();
    return image.Save(file, Tovra::BasicType::String("png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vistaleaf-make-sample PROJECT_DIR\n");
        return 2;
    }
    const std::string project = argv[1];
    Tovra::Tool::RegisterEngine();

    if (!WriteGroundTexture(project + "/Assets/Textures/ground.png")) {
        std::fprintf(stderr, "make-sample: the ground texture could not be written\n");
        return 1;
    }

    std::unique_ptr<Container> root(new Container());
    root->SetRootContainer(root.get());
    root->Rename("Demo");
    Add(root.get(), "TransformGroup");
    Add(root.get(), "World");

    // Looks down at the shapes from the front, slightly to the side.
    Container* camera = AddObject(root.get(), "Camera", "0,3.5,-9", "20,0,0", nullptr);
    Add(camera, "Camera");

    Container* sun = AddObject(root.get(), "Sun", "0,10,0", "50,30,0", nullptr);
    SetValue(Add(sun, "Light"), "LightType", "0");
    Container* lamp = AddObject(root.get(), "Lamp", "-3,3,-3", nullptr, nullptr);
    ContainerComponent* lampLight = Add(lamp, "Light");
    SetValue(lampLight, "LightType", "2");
    SetValue(lampLight, "LightColor", "1,0.85,0.6,1");

    Container* ground = AddObject(root.get(), "Ground", "0,-0.05,0", nullptr, "12,0.1,12");
    SetValue(Add(ground, "Cube"), "TextureFile", "$project/Assets/Textures/ground.png");
    Add(AddObject(root.get(), "Cube", "-2.5,0.5,0", "0,30,0", nullptr), "Cube");
    Add(AddObject(root.get(), "Sphere", "0,0.5,0", nullptr, nullptr), "Sphere");
    Add(AddObject(root.get(), "Cylinder", "2.5,0.5,0", nullptr, nullptr), "Cylinder");

    Tovra::FileIO::Path scene;
    scene.SetAbsolute((project + "/Scenes/demo.fsf").c_str());
    scene.GetFolder().CreateFolders();
    if (!root->SaveToPath(scene)) {
        std::fprintf(stderr, "make-sample: the scene could not be written\n");
        return 1;
    }
    std::printf("wrote %s/Scenes/demo.fsf\n", project.c_str());
    return 0;
}
