#pragma once
// A GUI bitmap font as a scene component: its glyph table, read from a ".fnt" description, and
// the texture of its single page. Labels link to it by component id.
#include <memory>

#include "Sources/GuiBMFont.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiFontPropertyUI.h"

namespace Tovra {
namespace Gui {

class EGuiFont : public EGuiBaseObject {
public:
    static constexpr int kDefaultSize = 16;

    EGuiFont();
    // Every enabled label that uses this font loses it first.
    ~EGuiFont() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    virtual FileIO::Path GetTexturePath();
    // Stores the path and loads the texture from it; whether that load succeeded.
    virtual bool SetTexturePath(const FileIO::Path& path);

    // The table's line height: the font's design size.
    int GetFontSize() const { return table ? table->lineHeight : kDefaultSize; }
    int GetTextureWidth() const { return table ? table->textureWidth : 1; }
    int GetTextureHeight() const { return table ? table->textureHeight : 1; }
    EGuiBMFont* GetGlyphTable() const { return table.get(); }
    EGuiFontPropertyUI& GetFontGroup() { return fontGroup; }
    Resource::Texture* GetTexture() const { return fontGroup.texture.GetTexture(); }

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static BasicType::InternString ClassName();

private:
    EGuiFontPropertyUI fontGroup;
    std::unique_ptr<EGuiBMFont> table;
};

}  // namespace Gui
}  // namespace Tovra
