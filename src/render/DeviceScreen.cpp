/*
 * Tells shader programs the size and orientation of a screen. ApplyShaderConstants writes four
 * constants, and ConstantsStamp gathers the same four values into one block to get their stamp, so
 * a constant added to one must be added to the other.
 */
#include "render/DeviceScreen.h"

#include <cstring>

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

uint64_t DeviceScreen::ConstantsStamp() {
    ConstantValues now{};
    // Uses the turned size, as the shaders get it: 1920 by 1080 with orientation 2 gives 1080 by
    // 1920.
    now.width = static_cast<float>(GetRenderWidth());
    now.height = static_cast<float>(GetRenderHeight());
    now.orientation = static_cast<float>(orientation);
    std::memcpy(now.orientationMatrix, orientationMatrix.m, sizeof now.orientationMatrix);
    return constantsStamp.For(now);
}

void DeviceScreen::ApplyShaderConstants(ShaderProgram& program) {
    // The position in this list is the slot index used in the writes below, so both must change
    // together.
    static const InternString names[] = {EngineNames::ScreenWidth, EngineNames::ScreenHeight,
                                         EngineNames::ViewOrientation, EngineNames::Orientation};
    if (!slots.Resolve(program, names, 4))
        return;
    slots.WriteFloat(0, static_cast<float>(GetRenderWidth()));
    slots.WriteFloat(1, static_cast<float>(GetRenderHeight()));
    slots.WriteFloat(2, static_cast<float>(orientation));
    slots.WriteMatrix(3, orientationMatrix);
}

}  // namespace Renderer
}  // namespace Tovra
