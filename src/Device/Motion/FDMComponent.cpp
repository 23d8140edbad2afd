/*
 * Loads a flight-model library from the program folder on construction and resolves each export
 * listed in the shared entry-point table. If the library does not load, the function pointers stay
 * null, so a caller has to test one before using it. The pointers lead into the loaded module and
 * must not be called after the destructor has released it.
 */
#include "Device/Motion/FDMComponent.h"

#include "foundation/DefaultFolders.h"
#include "foundation/EngineNames.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Device {

using BasicType::InternString;

FDMComponent::FDMComponent() {
    FileIO::Path library = FileIO::DefaultFolders::Instance().GetPath(FileIO::DefaultFolders::Program);
    library = library.ConcatText(kLibraryFile);
    module = Platform::LoadLibraryFile(library.GetFullPath().GetText());
    if (!module)
        return;
#define VL_FDM_FIND(member, exported, parameters) \
    member = reinterpret_cast<member##Function>(Platform::FindSymbol(module, exported));
    // Expands to one lookup per table row: the wind row stores the symbol "_Wind" in the member
    // wind, cast to windFunction.
    VL_FDM_ENTRY_POINTS(VL_FDM_FIND)
#undef VL_FDM_FIND
}

FDMComponent::~FDMComponent() {
    Platform::FreeLibraryModule(module);
}

bool FDMComponent::IsKindOfClass(InternString className) {
    return className == EngineNames::FDMComponent || ContainerComponent::IsKindOfClass(className);
}

bool FDMComponent::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString FDMComponent::GetClassName() const {
    return EngineNames::FDMComponent;
}

Component::ComponentBase* FDMComponent::Create() {
    return new FDMComponent;
}

}  // namespace Device
}  // namespace Tovra
