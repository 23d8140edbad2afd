#pragma once
// The "ShaderTester" group: the shader pair and the diffuse texture a shader tester draws with,
// the handles they load and the device states it draws with in place of a material. A change of
// a name or of the path reloads the program or the texture at once.
#include <memory>

#include "Component/PropertyGroup.h"
#include "Component/TypeString.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/ResourceTexture.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Resource {
class MaterialImpl;
}
namespace Scene {

class PropertyShaderTester : public Component::PropertyGroup, public Renderer::ShaderComponentLink {
public:
    PropertyShaderTester();
    ~PropertyShaderTester() override;

    // Loads the program and the texture and rebuilds the device states.
    bool Apply() override;
    bool LoadProgram();
    // The path up to a "[" suffix; a file of that name next to the group's own file first.
    bool LoadTexture();

    Component::TypeString vertexShader;
    Component::TypeString pixelShader;
    Resource::ResourceShaderProgram program;
    Resource::TypeTexture textureDiffuse;
    Resource::ResourceTexture texture;
    std::unique_ptr<Resource::MaterialImpl> materialStates;

private:
    static bool OnShaderChanged(void* context, Component::TypeBase* value);
    static bool OnTextureChanged(void* context, Component::TypeBase* value);
};

}  // namespace Scene
}  // namespace Tovra
