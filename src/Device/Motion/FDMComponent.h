#pragma once
// Gives scripts the parachute and skydiving flight model of a motion-platform vendor library,
// "devicedb/3DI.0.9/3DIFDM.dll" under the program folder: loaded at construction, its seven entry
// points kept for the script interface, freed at destruction. Nothing is logged when it is absent.
#include "Component/ContainerComponent.h"
#include "Device/Motion/FDMEntryPoints.h"
#include "platform/dylib/DynamicLibrary.h"

namespace Tovra {
namespace Device {

class FDMComponent : public Component::ContainerComponent {
public:
    static constexpr const char* kLibraryFile = "devicedb/3DI.0.9/3DIFDM.dll";

#define VL_FDM_TYPE(member, exported, parameters) using member##Function = int32_t(*) parameters;
    VL_FDM_ENTRY_POINTS(VL_FDM_TYPE)
#undef VL_FDM_TYPE

    FDMComponent();
    ~FDMComponent() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    Platform::ModuleHandle module = nullptr;
    // Null when the library is absent or does not export the name.
#define VL_FDM_MEMBER(member, exported, parameters) member##Function member = nullptr;
    VL_FDM_ENTRY_POINTS(VL_FDM_MEMBER)
#undef VL_FDM_MEMBER
};

}  // namespace Device
}  // namespace Tovra
