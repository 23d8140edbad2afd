#pragma once
// The tree operations on containers as the compiled script library and the Python modules call them:
// ids as two 32-bit halves, low half first, texts as UTF-16. A failure answers 0 unless a function
// says otherwise.
#include <cstdint>

extern "C" {

int64_t ENG_CAPI_Container_GetReservedComponent(uint32_t idLow, uint32_t idHigh, int32_t slot);
int64_t ENG_CAPI_Container_AddNewChild(uint32_t idLow, uint32_t idHigh);
int64_t ENG_CAPI_Container_FindContainer(uint32_t idLow, uint32_t idHigh, const char16_t* path);
int64_t ENG_CAPI_Container_GetParentContainer(uint32_t idLow, uint32_t idHigh);
// For "TransformGroup" the component that is there already.
int64_t ENG_CAPI_Container_AddNewComponent(uint32_t idLow, uint32_t idHigh, const char16_t* className);
int64_t ENG_CAPI_Container_FindComponentByType(uint32_t idLow, uint32_t idHigh, const char16_t* className,
                                               int32_t n);
// Direct children only.
int64_t ENG_CAPI_Container_Find(uint32_t idLow, uint32_t idHigh, const char16_t* name);
int64_t ENG_CAPI_Container_GetRootContainer(uint32_t idLow, uint32_t idHigh);
// A new child loaded from the file with fresh ids.
int64_t ENG_CAPI_Container_LoadPrefab(uint32_t idLow, uint32_t idHigh, const char16_t* path);
// The container itself or its first enabled descendant of that Name; never a disabled one.
int64_t ENG_CAPI_Container_FindByName(uint32_t idLow, uint32_t idHigh, const char16_t* name);
// -1 when the id is no container.
int64_t ENG_CAPI_Container_GetChildrenCount(uint32_t idLow, uint32_t idHigh);
int64_t ENG_CAPI_Container_GetChild(uint32_t idLow, uint32_t idHigh, int32_t index);
// 1 for any container, also when the index names no child.
int64_t ENG_CAPI_Container_DeleteChild(uint32_t idLow, uint32_t idHigh, int32_t index);
// -1 unless both are containers and the second is a child of the first.
int64_t ENG_CAPI_Container_GetChildIndex(uint32_t idLow, uint32_t idHigh, uint32_t childLow,
                                         uint32_t childHigh);
// A new child of the target copying the source as it is now, with fresh ids.
int64_t ENG_CAPI_Container_CopyContainer(uint32_t idLow, uint32_t idHigh, uint32_t sourceLow,
                                         uint32_t sourceHigh);
int32_t ENG_CAPI_Container_IsValidContainer(uint32_t idLow, uint32_t idHigh);
// The first root container of the process.
int64_t ENG_CAPI_Component_GetRootContainer();
// The answer of the component's RunCommand.
int32_t ENG_CAPI_ContainerComponent_OnWork(uint32_t idLow, uint32_t idHigh, const char16_t* command);
// -1 when the id is no container component or it has no owner.
int64_t ENG_CAPI_ContainerComponent_GetOwnerContainer(uint32_t idLow, uint32_t idHigh);

}  // extern "C"

namespace Tovra {
namespace Script {
namespace ContainerApi {

// Takes the child out of the tree without deleting it; the id of the detached child, 0 for an index
// that names no child. Scripts only: the library has no such function.
int64_t DetachChild(uint64_t id, int32_t index);

}  // namespace ContainerApi
}  // namespace Script
}  // namespace Tovra
