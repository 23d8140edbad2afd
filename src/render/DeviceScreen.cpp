#include "render/DeviceScreen.h"

#include "foundation/EngineNames.h"
#include "render/ShaderProgram.h"

namespace Tovra {
namespace Renderer {

DeviceScreen::DeviceScreen() {}

DeviceScreen::~DeviceScreen() {}

bool DeviceScreen::IsKindOf(BasicType::InternString className) const {
    return className == BasicType::InternString("DeviceScreen") || ComponentArchivable::IsKindOf(className);
}

BasicType::InternString DeviceScreen::GetClassName() const {
    return BasicType::InternString("DeviceScreen");
}

void DeviceScreen::SetSize(int w, int h) {
    width = w;
    height = h;
}

void DeviceScreen::ApplyShaderConstants(ShaderProgram& program) {
    ShaderProgramImpl* impl = program.GetImpl();
    if (!impl || !impl->GetVertex() || !impl->GetPixel())
        return;
    program.SetFloat(EngineNames::ScreenWidth, static_cast<float>(GetRenderWidth()));
    program.SetFloat(EngineNames::ScreenHeight, static_cast<float>(GetRenderHeight()));
    program.SetFloat(EngineNames::ViewOrientation, static_cast<float>(orientation));
    program.SetMatrix(EngineNames::Orientation, orientationMatrix);
}

}  // namespace Renderer
}  // namespace Tovra
