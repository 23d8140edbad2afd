/*
 * Keeps an image widget's drawing settings valid and derives from them the sizes, texture
 * rectangle and colour that the quad builders need. Changes to the property group arrive through
 * static handlers that get the widget back from their context pointer, correct the stored value
 * where needed and set the dirty flag. Type and flip changes also call OnShapeChanged, while the
 * fill settings only set the flag. The handlers are tied to the object's address, so the
 * constructor adds them and the destructor removes them.
 */
#include "Sources/GuiBasicSprite.h"

#include <cmath>

#include "Component/ArchiveFields.h"
#include "Sources/GuiText.h"
#include "Sources/GuiWholeNumbers.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Color;
using Math3D::Vector4;

EGuiBasicSprite::EGuiBasicSprite() {
    AddPropertyGroup(&spriteGroup);
    spriteGroup.fillAmount.changed.Add(this, &OnFillAmountChanged);
    spriteGroup.spriteType.changed.Add(this, &OnSpriteTypeChanged);
    spriteGroup.flip.changed.Add(this, &OnFlipChanged);
    spriteGroup.fillDirection.changed.Add(this, &OnFillDirectionChanged);
}

EGuiBasicSprite::~EGuiBasicSprite() {
    spriteGroup.fillAmount.changed.Remove(this);
    spriteGroup.spriteType.changed.Remove(this);
    spriteGroup.flip.changed.Remove(this);
    spriteGroup.fillDirection.changed.Remove(this);
}

bool EGuiBasicSprite::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiBasicSprite || EGuiWidget::IsKindOf(className);
}

InternString EGuiBasicSprite::GetClassName() const {
    return EngineNames::EGuiBasicSprite;
}

bool EGuiBasicSprite::Save(FileIO::Archive& ar) {
    if (!EGuiWidget::Save(ar)) {
        return false;
    }
    // Only the version number follows the widget record here; the sprite group's values and the
    // two rectangles are not part of this write. Load must read in the same order.
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return true;
}

bool EGuiBasicSprite::Load(FileIO::Archive& ar) {
    if (!EGuiWidget::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    return Component::ArchiveFields::ReadU16(ar, version) &&
           ar.CheckVersion(version, kRecordVersion, 180, "Sources\\EGuiBasicSprite");
}

// Stores any type as given, "Advanced" included; only the change handler below replaces that one.
void EGuiBasicSprite::SetType(int type) {
    spriteGroup.spriteType.value = type;
    dirty = true;
    OnShapeChanged();
}

int EGuiBasicSprite::MinimumSize(float lowBorder, float highBorder) {
    const int type = GetType();
    if (type != SpriteSlice && type != SpriteAdvanced) {
        return 2;
    }
    // Borders of 10 and 12 at scale 1 need 22 units, so the opposite border strips do not overlap.
    // Borders that sum to 0 fall back to 2.
    const int n = EvenAtOrAbove(RoundedInt((lowBorder + highBorder) * GetPixelScale()));
    return n < 2 ? 2 : n;
}

int EGuiBasicSprite::GetMinWidth() {
    const Vector4 border = GetBorder();
    // x and z are the borders across the width; y and w are those across the height.
    return MinimumSize(border.x, border.z);
}

int EGuiBasicSprite::GetMinHeight() {
    const Vector4 border = GetBorder();
    return MinimumSize(border.y, border.w);
}

bool EGuiBasicSprite::HasBorder() {
    const Vector4 b = GetBorder();
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

// Mirroring swaps two ends: (0.25, 0, 0.5, 1) flipped horizontally becomes (0.5, 0, 0.25, 1). The
// result may therefore have x above z or y above w and must not be read as a minimum and maximum.
Vector4 EGuiBasicSprite::GetFlippedOuterRect() const {
    const Vector4& o = outerRect;
    switch (spriteGroup.flip.value) {
        case FlipHorizontally:
            return Vector4(o.z, o.y, o.x, o.w);
        case FlipVertically:
            return Vector4(o.x, o.w, o.z, o.y);
        case FlipBoth:
            return Vector4(o.z, o.w, o.x, o.y);
        default:
            return o;
    }
}

// The widget colour's own alpha is not used; finalAlpha takes its place in both branches.
Color EGuiBasicSprite::GetDrawColor() {
    const Color c = GetColor();
    if (IsPremultipliedAlpha()) {
        return PremultiplyAlpha(c.r, c.g, c.b, finalAlpha);
    }
    return Color(c.r, c.g, c.b, finalAlpha);
}

bool EGuiBasicSprite::OnFillAmountChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiBasicSprite*>(context);
    float& f = self->spriteGroup.fillAmount.value;
    // Keeps the share within 0.01 to 1: 0 becomes 0.01 and 1.5 becomes 1. NaN needs its own test
    // because it fails both comparisons and would pass through unchanged.
    f = std::isnan(f) ? 0.01f : (f < 0.01f ? 0.01f : (f > 1.0f ? 1.0f : f));
    self->dirty = true;
    return true;
}

// "Advanced" cannot be chosen from outside: it becomes "Filled".
bool EGuiBasicSprite::OnSpriteTypeChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiBasicSprite*>(context);
    const int type = self->spriteGroup.spriteType.value;
    if (type == SpriteAdvanced) {
        self->SetType(SpriteFilled);
    } else if (type >= SpriteSimple && type <= SpriteFilled) {
        self->SetType(type);
    }
    return true;
}

bool EGuiBasicSprite::OnFlipChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiBasicSprite*>(context);
    self->dirty = true;
    self->OnShapeChanged();
    return true;
}

// Setting "Radial90" stores "Radial180" and the reverse; scenes made for the engine rely on it.
bool EGuiBasicSprite::OnFillDirectionChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiBasicSprite*>(context);
    int& direction = self->spriteGroup.fillDirection.value;
    if (direction == FillRadial90) {
        direction = FillRadial180;
    } else if (direction == FillRadial180) {
        direction = FillRadial90;
    }
    self->dirty = true;
    return true;
}

}  // namespace Gui
}  // namespace Tovra
