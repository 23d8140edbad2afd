/*
 * Draws a texture, or an image picked from an atlas, as a sprite and keeps its path, border,
 * region, material and shader in step with the draw call. A change of the file property goes
 * through a static handler to SetTexturePath, which updates a built draw call in place or takes
 * the widget off its panel. GetMainTexture settles which texture counts, and its size trims the
 * drawing rectangle and snaps the widget. FillGeometry turns region and border into an outer and
 * an inner rectangle for FillSpriteGeometry. Setting a material drops the shader override, and a
 * new shader leaves no material override.
 */
#include "Sources/GuiTexture.h"

#include "Component/ArchiveFields.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Sources/GuiDrawCall.h"
#include "Sources/GuiSpace.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

EGuiTexture::EGuiTexture() {
    AddPropertyGroup(&textureGroup);
    // The handlers are static and get this as their context; the destructor removes them by the
    // same pointer, so no later change reaches a destroyed object.
    textureGroup.textureFile.changed.Add(this, &OnTextureFileChanged);
    textureGroup.border.changed.Add(this, &OnBorderChanged);
}

EGuiTexture::~EGuiTexture() {
    textureGroup.textureFile.changed.Remove(this);
    textureGroup.border.changed.Remove(this);
}

InternString EGuiTexture::ClassName() {
    return EngineNames::EGuiTexture;
}

// Names this class and its sprite base, then leaves the rest to EGuiWidget. IsKindOf repeats the
// list, so a change here belongs there too.
bool EGuiTexture::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiTexture || className == EngineNames::EGuiBasicSprite ||
           EGuiWidget::IsKindOfClass(className);
}

bool EGuiTexture::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiTexture || className == EngineNames::EGuiBasicSprite ||
           EGuiWidget::IsKindOf(className);
}

InternString EGuiTexture::GetClassName() const {
    return EngineNames::EGuiTexture;
}

Component::ComponentBase* EGuiTexture::Create() {
    return new EGuiTexture;
}

// The record is the base's, a 16-bit version, then the region as four raw floats in the order x,
// y, z, w. Load must read in the same order.
bool EGuiTexture::Save(FileIO::Archive& ar) {
    if (!EGuiBasicSprite::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    const float region[4] = {textureRegion.x, textureRegion.y, textureRegion.z, textureRegion.w};
    Component::ArchiveFields::WriteBytes(ar, region, sizeof(region));
    return true;
}

bool EGuiTexture::Load(FileIO::Archive& ar) {
    if (!EGuiBasicSprite::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 449, "Sources\\EGuiTexture")) {
        return false;
    }
    // Version 0 has no region stored, so textureRegion keeps the value it had.
    if (version == 0) {
        return true;
    }
    // Read into a local array first, so that a failed read leaves textureRegion untouched.
    float region[4];
    if (!Component::ArchiveFields::ReadBytes(ar, region, sizeof(region))) {
        return false;
    }
    textureRegion = Vector4(region[0], region[1], region[2], region[3]);
    return true;
}

// Writes width and height only on success. Success can still give a size of 0, so a caller that
// divides by the size has to test it.
bool EGuiTexture::TexelSize(Resource::Texture* texture, float& width, float& height) {
    if (texture == nullptr || texture->GetImpl() == nullptr) {
        return false;
    }
    // Read as unsigned, as the texel counts are.
    width = static_cast<float>(static_cast<unsigned>(texture->GetImpl()->width));
    height = static_cast<float>(static_cast<unsigned>(texture->GetImpl()->height));
    return true;
}

// The components are left, bottom, right and top, in texels.
Vector4 EGuiTexture::GetBorder() {
    return textureGroup.border.value;
}

void EGuiTexture::SetBorder(const Vector4& border) {
    const Vector4& old = textureGroup.border.value;
    if (old.x == border.x && old.y == border.y && old.z == border.z && old.w == border.w) {
        return;
    }
    textureGroup.border.value = border;
    OnShapeChanged();
}

// An atlas comes first and its answer is final, even when it is null. The handle's own texture is
// next, and the material override is asked only when neither is there.
Resource::Texture* EGuiTexture::GetMainTexture() {
    if (Resource::Atlas* atlas = textureGroup.handle.GetAtlas().GetAtlas()) {
        const char* name = textureGroup.imageName.GetText();
        return atlas->SelectImage(name != nullptr ? name : "");
    }
    if (Resource::Texture* texture = textureGroup.handle.GetTexture()) {
        return texture;
    }
    if (auto* material = dynamic_cast<Resource::MaterialFile*>(materialOverride)) {
        return Resource::MaterialFile::GetMainTexture(material);
    }
    return nullptr;
}

// The result points into texturePathText, which the next call rewrites: copy it to keep it longer.
const char* EGuiTexture::GetTexturePath() {
    const FileIO::Path& value = textureGroup.textureFile.value;
    texturePathText.clear();
    // A folder alone (an alias without a file) names no texture.
    if (value.GetRelative().GetLength() > 0) {
        const BasicType::String text = value.GetFullPath();
        texturePathText = text.GetText() != nullptr ? text.GetText() : "";
    }
    return texturePathText.c_str();
}

// A null or empty path clears the file. Another one is made absolute first and then given the
// "project" alias. The value must be stored before GetTexturePath below, which reads it back.
void EGuiTexture::SetTexturePath(const char* path) {
    FileIO::Path absolute;
    if (path != nullptr && path[0] != 0) {
        FileIO::Path given;
        given.SetText(path);
        const BasicType::String full = given.GetFullPath();
        absolute.SetAbsolute(full.GetText() != nullptr ? full.GetText() : "");
        absolute.ApplyBestAlias(InternString("project"));
    }
    textureGroup.textureFile.value = absolute;
    textureGroup.Apply();
    // A built draw call without a material override takes the new texture in place. Otherwise the
    // widget leaves its panel, and the premultiplied state goes back to unknown.
    if (drawCall && drawCall->built && materialOverride == nullptr) {
        drawCall->SetupMaterial(GetTexturePath(), GetColor());
    } else {
        LeavePanel();
        premultipliedState = -1;
        OnShapeChanged();
    }
    // The rectangles follow the texture's size: the quads are built again.
    dirty = true;
    RequestRefill();
}

void EGuiTexture::SetMaterial(Component::ComponentBase* material) {
    if (material == materialOverride) {
        return;
    }
    // The widget leaves its panel before the overrides change. The shader override goes with the
    // old material, since the two are not kept together.
    LeavePanel();
    shaderOverride = 0;
    materialOverride = material;
    premultipliedState = -1;
    OnShapeChanged();
}

void EGuiTexture::SetShader(int shader) {
    if (shader == shaderOverride) {
        return;
    }
    // Here the draw call stays and is only marked for a material update, and only when its shader
    // really differs. No material override is set on this path, so there is none to clear.
    if (drawCall && drawCall->built && materialOverride == nullptr) {
        shaderOverride = shader;
        if (drawCall->shader != shader) {
            drawCall->shader = shader;
            drawCall->materialChanged = true;
        }
        return;
    }
    LeavePanel();
    shaderOverride = shader;
    premultipliedState = -1;
    materialOverride = nullptr;
    OnShapeChanged();
}

bool EGuiTexture::IsPremultipliedAlpha() {
    // -1 means not asked since the last change of material, shader or path; the first call then
    // goes through GetMaterial once. The answer is true either way.
    if (premultipliedState == -1) {
        GetMaterial();
        premultipliedState = 1;
    }
    return true;
}

Vector4 EGuiTexture::GetDrawingRect() {
    const Vector2 pivot = PivotFactors();
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    float x0 = -w * pivot.x, y0 = -h * pivot.y;
    float x1 = x0 + w, y1 = y0 + h;
    const int type = GetType();
    float W = 0.0f, H = 0.0f;
    if (type != SpriteTiled && TexelSize(GetMainTexture(), W, H)) {
        // A simple or filled sprite with an odd texture size gives up one texel's share of its
        // drawn size. A 25-texel texture drawn 100 wide has ox = 1 and sx = 4, so x1 moves in by
        // 4, or x0 does when flipped horizontally. Other types keep 0 here and are not trimmed.
        float ox = 0.0f, oy = 0.0f, sx = 0.0f, sy = 0.0f;
        if (W > 0.0f && H > 0.0f && (type == SpriteSimple || type == SpriteFilled)) {
            ox = static_cast<float>(static_cast<unsigned>(W) % 2u);
            oy = static_cast<float>(static_cast<unsigned>(H) % 2u);
            sx = w / W;
            sy = h / H;
        }
        const int flip = spriteGroup.flip.value;
        if (flip == FlipHorizontally || flip == FlipBoth) {
            x0 += ox * sx;
        } else {
            x1 -= ox * sx;
        }
        if (flip == FlipVertically || flip == FlipBoth) {
            y0 += oy * sy;
        } else {
            y1 -= oy * sy;
        }
    }
    const Vector4 b = GetBorder();
    const Vector4& d = drawingRegion;
    const float L = b.x, B = b.y, R = b.z, T = b.w;
    // Each component of drawingRegion blends between two ends, with the border sums held back from
    // the range. With x0 = 0, x1 = 100 and R + L = 20, d.x = 0.5 gives a left edge of 40 and d.z =
    // 0.5 a right edge of 60. A region of (0, 0, 1, 1) gives the whole rectangle.
    return Vector4((x1 - (R + L)) * d.x + (1.0f - d.x) * x0, (y1 - (T + B)) * d.y + (1.0f - d.y) * y0,
                   (R + L + x0) * (1.0f - d.z) + d.z * x1, (T + B + y0) * (1.0f - d.w) + d.w * y1);
}

void EGuiTexture::FillGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                               std::vector<Color>& colors) {
    const Vector4 b = GetBorder();
    const float bl = b.x, bb = b.y, br = b.z, bt = b.w;
    const float r0 = textureRegion.x, r1 = textureRegion.y, r2 = textureRegion.z, r3 = textureRegion.w;
    if (Resource::Atlas* atlas = textureGroup.handle.GetAtlas().GetAtlas()) {
        const char* name = textureGroup.imageName.GetText();
        Resource::Texture* page = atlas->SelectImage(name != nullptr ? name : "");
        if (page == nullptr) {
            return;
        }
        const float x = static_cast<float>(page->region.x), y = static_cast<float>(page->region.y);
        const float w = static_cast<float>(page->region.width), h = static_cast<float>(page->region.height);
        const float X0 = x * r0, Y0 = y * r1, W1 = r2 * w, H1 = r3 * h;
        if (w == 0.0f || h == 0.0f) {
            // Kept in pixels: there is no size to divide by.
            outerRect = Vector4(X0, H1 - Y0, W1 - X0, Y0);
            innerRect = Vector4(X0 + bl, H1 - Y0 - bt, W1 - X0 - br, Y0 + bb);
        } else {
            // Left, bottom, right, top, with the vertical coordinate running from 1 at the bottom
            // to 0 at the top. For a 100 by 50 page, region (0, 0, 1, 1) and borders of 10, 5, 20
            // and 5, the outer rectangle is (0, 1, 1, 0) and the inner one (0.1, 0.9, 0.8, 0.1).
            outerRect = Vector4(X0 / w, 1.0f - Y0 / h, (W1 - X0) / w, 1.0f - (H1 - Y0) / h);
            innerRect =
                Vector4((X0 + bl) / w, 1.0f - (Y0 + bb) / h, (W1 - X0 - br) / w, 1.0f - (H1 - Y0 - bt) / h);
        }
        FillSpriteGeometry(positions, uvs, colors, outerRect, innerRect);
        return;
    }
    float W = 0.0f, H = 0.0f;
    // A texture without texels (its image failed to load) has no rectangles to divide into.
    if (!TexelSize(textureGroup.handle.GetTexture(), W, H) || W <= 0.0f || H <= 0.0f) {
        return;
    }
    const float perW = 1.0f / W, perH = 1.0f / H;
    // The same order of edges as for an atlas page, but kept in locals: outerRect and innerRect
    // are not updated on this path.
    const Vector4 outer(r0, r3 - 2.0f * r1, r2 - 2.0f * r0, r1);
    const Vector4 inner(r0 + bl * perW, r3 - 2.0f * r1 - bb * perH, r2 - 2.0f * r0 - br * perW,
                        r1 + bt * perH);
    FillSpriteGeometry(positions, uvs, colors, outer, inner);
}

void EGuiTexture::SnapToPixels() {
    EGuiWidget::SnapToPixels();
    const int type = GetType();
    if (type == SpriteTiled) {
        return;
    }
    float W = 0.0f, H = 0.0f;
    if (!TexelSize(GetMainTexture(), W, H)) {
        return;
    }
    // A sliced or advanced sprite with a border is meant to stretch, so it keeps the size the base
    // call left it.
    if ((type == SpriteSlice || type == SpriteAdvanced) && HasBorder()) {
        return;
    }
    // The widget takes the texture's size, each odd side rounded up to even: 25 becomes 26 and 24
    // stays.
    int width = static_cast<int>(W), height = static_cast<int>(H);
    width += width & 1;
    height += height & 1;
    SetWidth(width);
    SetHeight(height);
}

bool EGuiTexture::OnTextureFileChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiTexture*>(context);
    // Copied before SetTexturePath overwrites the value, because the form it was written in is
    // needed again below.
    const FileIO::Path given(self->textureGroup.textureFile.value);
    // A path without a file (an alias alone) names nothing.
    const BasicType::String full =
        given.GetRelative().GetLength() == 0 ? BasicType::String() : given.GetFullPath();
    self->SetTexturePath(full.GetText());
    // A path written with its folder's alias keeps that form when it names the same file, so that
    // what a script reads and writes back reads the same.
    FileIO::Path& value = self->textureGroup.textureFile.value;
    if (!given.GetAlias().IsEmpty() && value.GetFullPath() == full) {
        value = given;
    }
    // Applied again, as the value may have gone back to its alias form since SetTexturePath
    // applied it.
    self->textureGroup.Apply();
    return true;
}

bool EGuiTexture::OnBorderChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiTexture*>(context);
    self->SetBorder(self->textureGroup.border.value);
    self->Start();
    self->textureGroup.Apply();
    return true;
}

}  // namespace Gui
}  // namespace Tovra
