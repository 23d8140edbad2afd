// The editor's "EGuiLabel" creator: a ready-to-use label with its own default font.
#include "Component/Container.h"
#include "Component/ContainerSetList.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiFont.h"
#include "Sources/GuiLabel.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;

namespace {

const char* const kDefaultFontFile = "$enginedata/GUI/Font/F1.fnt";
const char* const kDefaultFontPage = "$enginedata/GUI/Font/F1_0.png";

}  // namespace

void EGuiLabel::RegisterCreator() {
    // The static's initializer runs once, so calling this again does not add the creator a second
    // time.
    static const bool registered = [] {
        Component::ContainerSetList::Instance().AddCreator(EngineNames::EGuiLabel, &CreateLabelContainer,
                                                           InternString("etc"));
        return true;
    }();
    (void)registered;
}

Component::Container* EGuiLabel::CreateLabelContainer(Component::Container* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    Component::Container* child = parent->CreateChild(InternString("Container"));
    if (child == nullptr) {
        return nullptr;
    }
    // The transform group is created before BuildDefault, which sets the scale on the label's main
    // group. OnLoaded waits until the child has all its components.
    child->CreateComponent(EngineNames::TransformGroup);
    child->CreateComponent(InternString("ContainerComponent"));
    BuildDefault(child);
    child->OnLoaded();
    return child;
}

// Puts the font on a child container of its own. Null means the child or the font component could
// not be made; BuildDefault then goes on and builds a label without a font.
EGuiFont* EGuiLabel::CreateDefaultFont(Component::Container* container) {
    Component::Container* holder = CreateGuiChildContainer(container);
    if (holder == nullptr) {
        return nullptr;
    }
    auto* font = dynamic_cast<EGuiFont*>(holder->CreateComponent(EngineNames::EGuiFont));
    if (font == nullptr) {
        return nullptr;
    }
    // Both paths are set before OnLoaded so that the font has them when it loads.
    font->GetFontGroup().textureFile.FromString(kDefaultFontPage);
    font->GetFontGroup().fontPath.FromString(kDefaultFontFile);
    font->OnLoaded();
    return font;
}

EGuiLabel* EGuiLabel::BuildDefault(Component::Container* container) {
    if (container == nullptr) {
        return nullptr;
    }
    EGuiFont* font = CreateDefaultFont(container);
    auto* label = dynamic_cast<EGuiLabel*>(container->CreateComponent(EngineNames::EGuiLabel));
    // Created before the text is set, because SetText ends by refitting the collider.
    container->CreateComponent(EngineNames::EGuiCollider);
    container->Rename("Label");
    // The font's owner is the holder child from CreateDefaultFont, not the label's container.
    if (font != nullptr && font->owner != nullptr) {
        font->owner->Rename("Font");
    }
    if (label == nullptr) {
        return nullptr;
    }
    // The order counts from here: the text is fitted to the label's size, so the rectangle comes
    // first, and SetText fits at once only when a font is already linked.
    label->SetRect(0.0f, 0.0f, 200.0f, 100.0f);
    label->SetFont(font);
    if (font != nullptr) {
        const std::string page = font->GetTexturePath().ToAliasText().GetText();
        label->SetTexturePath(page.c_str());
    }
    label->SetText(false, u"한글 Test 123");
    if (Scene::TransformGroup* group = label->GetMainGroup()) {
        group->SetLocalScale(1.0f, 1.0f, 1.0f);
    }
    return label;
}

}  // namespace Gui
}  // namespace Tovra
