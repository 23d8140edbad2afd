#pragma once
// The "EGuiFont" group: the ".fnt" description and the page image of a GUI bitmap font. Applying
// it loads the texture when its path changed and reads the description when the glyph table is
// empty or was read from another file.
#include "Component/PropertyGroup.h"
#include "Component/TypePath.h"
#include "Resource/ResourceTexture.h"

namespace Tovra {
namespace Gui {

class EGuiBMFont;

class EGuiFontPropertyUI : public Component::PropertyGroup {
public:
    EGuiFontPropertyUI();
    ~EGuiFontPropertyUI() override;

    bool Apply() override;

    Component::TypePath fontPath;
    Component::TypePath textureFile;
    Resource::ResourceTexture texture;
    // The table the description is read into; set by the font.
    EGuiBMFont* table = nullptr;

protected:
    int DeclareValues(Component::PropertyDeclaration* out) override;
};

}  // namespace Gui
}  // namespace Tovra
