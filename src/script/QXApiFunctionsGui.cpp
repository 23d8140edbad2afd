// The engine functions of the GUI widgets, made from their declaration lists. The text kinds cross
// in their value's text form: the label text itself, a texture's path, a part's link text.
#include "Sources/GuiButton.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiProgressBar.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidget.h"
#include "script/QXApiAccessors.h"

namespace Tovra {
namespace Script {
namespace CApi {

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEGuiProgressBar.inc"
#include "script/QXApiListEGuiTexture.inc"
#include "script/QXApiListEGuiLabel.inc"
#include "script/QXApiListEGuiWidget.inc"
#include "script/QXApiListEGuiButton.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
