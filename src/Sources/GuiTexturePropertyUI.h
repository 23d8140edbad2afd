#pragma once
// The "EGuiTexture" group: the border in texels (left, bottom, right, top), the pixel-perfect
// switch, and the texture file, optionally followed by an atlas image name in square brackets.
// Its Apply loads the file: an atlas for "xml" and "fatlas", a texture for anything else.
#include "Component/PropertyGroup.h"
#include "Component/TypeBool.h"
#include "Component/TypeVector.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Resource/ResourceTexture.h"
#include "foundation/String.h"

namespace Tovra {
namespace Gui {

class EGUITexturePropertyUI : public Component::PropertyGroup {
public:
    EGUITexturePropertyUI();
    ~EGUITexturePropertyUI() override;

    // Loads the texture file; a file of the same name next to the scene file the group was read
    // from is tried first. An empty path releases texture and atlas. Nothing is reported.
    bool Apply() override;
    bool LoadTexture();

    Component::TypeVector4 border;
    Component::TypeBool pixelPerfect;
    Resource::TypeTexture textureFile;
    // The bracketed part of the texture file; empty for none.
    BasicType::String imageName;
    Resource::ResourceTexture handle;
};

}  // namespace Gui
}  // namespace Tovra
