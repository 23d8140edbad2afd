#pragma once
// The base of every image widget: turns two texture rectangles (the whole image and the part
// inside its border), the drawing rectangle and the widget colour into quads, as one plain quad,
// a nine-slice, tiles or a partial fill. Subclasses say where the texture and rectangles come from.
#include <vector>

#include "Sources/GuiBasicSpritePropertyUI.h"
#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

class EGuiBasicSprite : public EGuiWidget {
public:
    static constexpr int kRecordVersion = 1;

    EGuiBasicSprite();
    ~EGuiBasicSprite() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The widget record, then u16 1.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    // 2, or for "Slice" and "Advanced" the two borders rounded, made even and at least 2.
    int GetMinWidth() override;
    int GetMinHeight() override;

    virtual int GetType() { return spriteGroup.spriteType.value; }
    virtual bool IsPremultipliedAlpha() { return false; }
    virtual float GetPixelScale() { return 1.0f; }
    // Stores the type and marks the widget changed.
    virtual void SetType(int type);

    bool HasBorder();
    // uL, vB, uR, vT: the outer rectangle mirrored by the flip.
    Math3D::Vector4 GetFlippedOuterRect() const;
    // The widget colour with the final alpha, premultiplied when the sprite asks for it.
    Math3D::Color GetDrawColor();

    // Stores both rectangles, then builds the quads of the current type.
    void FillSpriteGeometry(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                            std::vector<Math3D::Color>& colors, const Math3D::Vector4& outer,
                            const Math3D::Vector4& inner);
    // The builders append quads: (left, bottom), (left, top), (right, top), (right, bottom).
    void AddPlainQuad(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                      std::vector<Math3D::Color>& colors);
    void AddNineSlice(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                      std::vector<Math3D::Color>& colors);
    void AddTiles(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                  std::vector<Math3D::Color>& colors);
    void AddPartialFill(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                        std::vector<Math3D::Color>& colors);
    // Cuts one quarter piece of a radial fill, positions and texture coordinates alike; false
    // when the piece is not drawn.
    static bool CutRadially(Math3D::Vector2* corners, Math3D::Vector2* texCoords, float fill, bool invert,
                            int corner);
    static void CutCorner(Math3D::Vector2* points, float cs, float sn, bool invert, int corner);

    EGuiBasicSpriteProperty& GetSpriteGroup() { return spriteGroup; }

    // xMin, yMin, xMax, yMax in texture coordinates.
    Math3D::Vector4 outerRect{0.0f, 0.0f, 0.0f, 0.0f};
    Math3D::Vector4 innerRect{0.0f, 0.0f, 0.0f, 0.0f};
    bool drawCenter = true;

protected:
    EGuiBasicSpriteProperty spriteGroup;

private:
    int MinimumSize(float lowBorder, float highBorder);
    static bool OnFillAmountChanged(void* context, Component::TypeBase* value);
    static bool OnSpriteTypeChanged(void* context, Component::TypeBase* value);
    static bool OnFlipChanged(void* context, Component::TypeBase* value);
    static bool OnFillDirectionChanged(void* context, Component::TypeBase* value);
};

}  // namespace Gui
}  // namespace Tovra
