#pragma once
// How large an on-screen or off-screen target is, as the shaders are told:
// every draw for a window or an off-screen pass carries its screen's link.
#include <cstdint>

#include "Component/ComponentArchivable.h"
#include "foundation/Matrix.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Renderer {

class DeviceScreen : public Component::ComponentArchivable, public ShaderComponentLink {
public:
    DeviceScreen();
    ~DeviceScreen() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    virtual void SetSize(int w, int h);

    // Width and height trade places while the screen is turned a quarter turn.
    int GetRenderWidth() const { return IsQuarterTurned() ? height : width; }
    int GetRenderHeight() const { return IsQuarterTurned() ? width : height; }

    // "ScreenWidth", "ScreenHeight", "ViewOrientation" and "Orientation" on both
    // stages; a program missing a stage receives nothing.
    void ApplyShaderConstants(ShaderProgram& program) override;
    uint64_t ConstantsStamp() override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t orientation = 0;
    Math3D::Matrix orientationMatrix;

private:
    // Every draw writes the same four names: their places are found once per program.
    ShaderConstantSlots slots;
    struct ConstantValues {
        float width, height, orientation;
        float orientationMatrix[16];
    };
    ShaderConstantsStamp<ConstantValues> constantsStamp;

    bool IsQuarterTurned() const {
        return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    }
};

}  // namespace Renderer
}  // namespace Tovra
