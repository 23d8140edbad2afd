#pragma once
// The image widget: a basic sprite that shows a whole texture file, or one named image of an
// atlas ("path[image]"), with any sprite type, flip, border and fill. The texture rectangles come
// from the texture (or atlas image), the border and a stored texture region; every vertex colour
// is premultiplied by its alpha.
#include "Sources/GuiBasicSprite.h"
#include "Sources/GuiTexturePropertyUI.h"

namespace Tovra {
namespace Component {
class Container;
}
namespace Gui {

class EGuiTexture : public EGuiBasicSprite {
public:
    static constexpr int kRecordVersion = 1;

    EGuiTexture();
    ~EGuiTexture() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The basic sprite's record, then u16 1 and the four floats of textureRegion.
    bool Save(FileIO::Archive& ar) override;
    // Version 0 has no region and keeps the one there is.
    bool Load(FileIO::Archive& ar) override;

    // The widget rectangle; an odd-sized texture loses one texel on the right and at the top
    // (the other side when flipped), and the border and drawing region shrink it.
    Math3D::Vector4 GetDrawingRect() override;
    Math3D::Vector4 GetBorder() override;
    void SetBorder(const Math3D::Vector4& border) override;
    void FillGeometry(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                      std::vector<Math3D::Color>& colors) override;
    Component::ComponentBase* GetMaterial() override { return materialOverride; }
    void SetMaterial(Component::ComponentBase* material) override;
    // With an atlas, its page showing this widget's image; else the texture; else the material's.
    Resource::Texture* GetMainTexture() override;
    const char* GetTexturePath() override;
    // Takes the path (re-expressed through the project folder), loads it and refreshes the draw.
    void SetTexturePath(const char* path) override;
    int GetShader() override { return materialOverride != nullptr ? 0 : shaderOverride; }
    void SetShader(int shader) override;
    // After the widget's own step, takes the texture's size made even (not for "Tiled", nor for a
    // bordered "Slice" or "Advanced").
    void SnapToPixels() override;
    bool IsPremultipliedAlpha() override;

    EGUITexturePropertyUI& GetTextureGroup() { return textureGroup; }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

    // Scales and offsets the texture rectangles: r0, r1, r2, r3.
    Math3D::Vector4 textureRegion{0.0f, 0.0f, 1.0f, 1.0f};

protected:
    EGUITexturePropertyUI textureGroup;

private:
    // Width and height in texels; false without a texture.
    static bool TexelSize(Resource::Texture* texture, float& width, float& height);
    static bool OnTextureFileChanged(void* context, Component::TypeBase* value);
    static bool OnBorderChanged(void* context, Component::TypeBase* value);

    Component::ComponentBase* materialOverride = nullptr;
    int shaderOverride = 0;
    int premultipliedState = -1;
    std::string texturePathText;
};

// The creator of the scene object "EGuiTexture" in group "etc", registered once.
void RegisterTextureContainerSet();
// A "Texture" child of the container with a GUI texture showing the engine's list panel and a
// collider; null when the child cannot be made.
Component::Container* CreateTextureContainer(Component::Container* container);

}  // namespace Gui
}  // namespace Tovra
