#include "Sources/GuiFontPropertyUI.h"

#include <iterator>

#include "Component/PropertyDefault.h"
#include "Sources/GuiBMFont.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault fontDefaults;

}  // namespace

EGuiFontPropertyUI::EGuiFontPropertyUI() {
    name = EngineNames::EGuiFont;
    if (fontDefaults.IsEmpty()) {
        BuildDefaults(fontDefaults);
    }
    defaults = &fontDefaults;
}

// The properties borrow the values; the base deletes only the property records.
EGuiFontPropertyUI::~EGuiFontPropertyUI() {
    RemoveAllProperties();
    texture.Release();
}

int EGuiFontPropertyUI::DeclareValues(Component::PropertyDeclaration* out) {
    const Component::PropertyDeclaration list[] = {
        {"FontPath", &fontPath, 0, ""},
        {"TextureFile", &textureFile, 0, ""},
    };
    return CopyDeclarations(list, static_cast<int>(std::size(list)), out);
}

bool EGuiFontPropertyUI::Apply() {
    const FileIO::Path* held = texture.GetKey();
    if (held == nullptr || !held->Compare(textureFile.value)) {
        if (textureFile.value.IsEmpty()) {
            texture.Release();
        } else {
            texture.Load(textureFile.value);
        }
    }
    if (table == nullptr) {
        return true;
    }
    const BasicType::String full = fontPath.value.GetFullPath();
    // Re-read only for another file, or while nothing was read (a failed open keeps trying).
    if (table->GetGlyphCount() > 0 && table->fontPath == full.GetText()) {
        return true;
    }
    table->Read(full.GetText());
    return true;
}

}  // namespace Gui
}  // namespace Tovra
