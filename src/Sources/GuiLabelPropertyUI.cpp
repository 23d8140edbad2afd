/*
 * Exposes a label's settings as an editable property group. The constructor gives each field its
 * start value before registering it, and every instance refers to one shared table of defaults.
 */
#include "Sources/GuiLabelPropertyUI.h"

#include "Component/Property.h"
#include "Component/PropertyDefault.h"
#include "Sources/GuiLabel.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

namespace {

Component::PropertyDefault labelDefaults;

}  // namespace

EGuiLabelPropertyUI::EGuiLabelPropertyUI() {
    name = EngineNames::EGuiLabel;
    text.value = BasicType::String(u8"text 텍스트");
    spacingX.value = 0;
    spacingY.value = 0;
    maxLineCount.value = 0;
    fontSize.value = 16;
    // Added here rather than declared: the text carries an editor hint.
    AddProperty(new Component::Property("Text", "Text", "", &text, 0, 0, ""));
    AddProperty(new Component::Property("SpacingX", "", "", &spacingX, 0, 0, ""));
    AddProperty(new Component::Property("SpacingY", "", "", &spacingY, 0, 0, ""));
    AddProperty(new Component::Property("MaxLineCount", "", "", &maxLineCount, 0, 0, ""));
    AddProperty(new Component::Property("FontSize", "", "", &fontSize, 0, 0, ""));
    if (labelDefaults.IsEmpty()) {
        // Runs after the values are set and the properties added, and only while the shared table
        // is empty, so later instances reuse it.
        BuildDefaults(labelDefaults);
    }
    defaults = &labelDefaults;
}

EGuiLabelPropertyUI::~EGuiLabelPropertyUI() {
    // The properties hold pointers to member fields, so they go while those fields still exist.
    RemoveAllProperties();
}

bool EGuiLabelPropertyUI::Apply() {
    if (label != nullptr) {
        label->SetText(false, label->GetText());
    }
    return true;
}

}  // namespace Gui
}  // namespace Tovra
