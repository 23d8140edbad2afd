/*
 * Gives an image widget without an image its type names, its saved record and its layout hooks.
 * Save puts a version ahead of the basic sprite's record and Load checks it there. The rectangle
 * update drops the chosen entry on its first run and whenever the widget is dirty, and the pixel
 * snap does nothing while no entry is chosen.
 */
#include "Sources/GuiSprite.h"

#include "Component/ArchiveFields.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

InternString EGuiSprite::ClassName() {
    return EngineNames::EGuiSprite;
}

bool EGuiSprite::IsKindOfClass(InternString className) {
    // The basic sprite's name is tested here because the chain goes on at the widget, past
    // EGuiBasicSprite.
    return className == EngineNames::EGuiSprite || className == EngineNames::EGuiBasicSprite ||
           EGuiWidget::IsKindOfClass(className);
}

bool EGuiSprite::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiSprite || className == EngineNames::EGuiBasicSprite ||
           EGuiWidget::IsKindOf(className);
}

InternString EGuiSprite::GetClassName() const {
    return EngineNames::EGuiSprite;
}

Component::ComponentBase* EGuiSprite::Create() {
    return new EGuiSprite;
}

bool EGuiSprite::Save(FileIO::Archive& ar) {
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    return EGuiBasicSprite::Save(ar);
}

bool EGuiSprite::Load(FileIO::Archive& ar) {
    uint16_t version = 0;
    // A failed read or version check returns before the base record is read.
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 411, "Sources\\EGuiSprite")) {
        return false;
    }
    return EGuiBasicSprite::Load(ar);
}

void EGuiSprite::AttachToParent() {
    EGuiWidget::AttachToParent();
}

void EGuiSprite::AfterRectUpdate() {
    EGuiWidget::AfterRectUpdate();
    // Setting dirty can change something on the first run only; later runs get in here because it
    // is already set.
    if (dirty || !entryResolved) {
        entryResolved = true;
        selectedEntry = nullptr;
        dirty = true;
    }
}

// Without an atlas there is no material, and without a material no quads.
void EGuiSprite::FillGeometry(std::vector<Math3D::Vector3>&, std::vector<Math3D::Vector2>&,
                              std::vector<Math3D::Color>&) {}

void EGuiSprite::SnapToPixels() {
    if (selectedEntry == nullptr) {
        return;
    }
    EGuiWidget::SnapToPixels();
}

}  // namespace Gui
}  // namespace Tovra
