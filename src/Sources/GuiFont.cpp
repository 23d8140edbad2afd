/*
 * Ties a glyph table and a page texture to a scene component. The font owns the table and lends it
 * to its property group, which reads the description into it when applied.
 */
#include "Sources/GuiFont.h"

#include <vector>

#include "Sources/GuiLabel.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

// The group gets a plain pointer, so the table must exist before the constructor body runs.
EGuiFont::EGuiFont() : table(new EGuiBMFont) {
    fontGroup.table = table.get();
    AddPropertyGroup(&fontGroup);
}

EGuiFont::~EGuiFont() {
    // A copy: giving a label no font does not change the list, but stay safe if it ever does.
    const std::vector<EGuiLabel*> labels = EGuiLabel::ActiveLabels();
    for (EGuiLabel* label : labels) {
        if (label->GetFont() == this) {
            label->SetFont(nullptr);
        }
    }
    // Members are destroyed in reverse order, the table before the group, so the borrowed pointer
    // is cleared first.
    fontGroup.table = nullptr;
}

InternString EGuiFont::ClassName() {
    return EngineNames::EGuiFont;
}

bool EGuiFont::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiFont || EGuiBaseObject::IsKindOfClass(className);
}

bool EGuiFont::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiFont || EGuiBaseObject::IsKindOf(className);
}

InternString EGuiFont::GetClassName() const {
    return EngineNames::EGuiFont;
}

Component::ComponentBase* EGuiFont::Create() {
    return new EGuiFont;
}

FileIO::Path EGuiFont::GetTexturePath() {
    return fontGroup.textureFile.value;
}

bool EGuiFont::SetTexturePath(const FileIO::Path& path) {
    // The path stays stored even when the load fails.
    fontGroup.textureFile.value = path;
    return fontGroup.texture.Load(path);
}

}  // namespace Gui
}  // namespace Tovra
