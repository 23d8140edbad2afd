#include "script/ContainerApi.h"

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/RootContainerList.h"
#include "foundation/InternString.h"
#include "foundation/NamePath.h"
#include "foundation/Path.h"
#include "foundation/String.h"
#include "foundation/WideString.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Component::ComponentBase;
using Tovra::Component::Container;
using Tovra::Component::ContainerComponent;

uint64_t Id(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

Container* ContainerOf(uint64_t id) {
    return dynamic_cast<Container*>(Tovra::Component::FindComponentById(id));
}

Container* ContainerOf(uint32_t low, uint32_t high) {
    return ContainerOf(Id(low, high));
}

int64_t IdOf(const ComponentBase* component) {
    return component != nullptr ? static_cast<int64_t>(component->GetId()) : 0;
}

String Utf8(const char16_t* text) {
    return Tovra::BasicType::MakeUtf8StringFromWide(text);
}

}  // namespace

extern "C" {

int64_t ENG_CAPI_Container_GetReservedComponent(uint32_t idLow, uint32_t idHigh, int32_t slot) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->GetComponentBySlot(slot)) : 0;
}

int64_t ENG_CAPI_Container_AddNewChild(uint32_t idLow, uint32_t idHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr) {
        return 0;
    }
    static const InternString kContainer("Container");
    Container* child = container->CreateChild(kContainer);
    if (child == nullptr) {
        return 0;
    }
    child->OnLoaded();
    return IdOf(child);
}

int64_t ENG_CAPI_Container_FindContainer(uint32_t idLow, uint32_t idHigh, const char16_t* path) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr) {
        return 0;
    }
    const Tovra::BasicType::NamePath names(Utf8(path).GetText());
    return IdOf(container->FindByPath(names));
}

int64_t ENG_CAPI_Container_GetParentContainer(uint32_t idLow, uint32_t idHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->GetParentContainer()) : 0;
}

int64_t ENG_CAPI_Container_AddNewComponent(uint32_t idLow, uint32_t idHigh, const char16_t* className) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->CreateComponent(InternString(Utf8(className).GetText())))
                                : 0;
}

int64_t ENG_CAPI_Container_FindComponentByType(uint32_t idLow, uint32_t idHigh, const char16_t* className,
                                               int32_t n) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->FindComponent(InternString(Utf8(className).GetText()), n))
                                : 0;
}

int64_t ENG_CAPI_Container_Find(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr) {
        return 0;
    }
    const String text = Utf8(name);
    const int count = container->GetChildCount();
    for (int i = 0; i < count; ++i) {
        Container* child = container->GetChild(i);
        if (child != nullptr && child->GetName() == text) {
            return IdOf(child);
        }
    }
    return 0;
}

int64_t ENG_CAPI_Container_GetRootContainer(uint32_t idLow, uint32_t idHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->GetRootContainer()) : 0;
}

int64_t ENG_CAPI_Container_LoadPrefab(uint32_t idLow, uint32_t idHigh, const char16_t* path) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr) {
        return 0;
    }
    Tovra::FileIO::Path file;
    file.SetText(Utf8(path).GetText());
    const Tovra::FileIO::Path copy(file);
    return IdOf(container->LoadChildFromFile(copy));
}

int64_t ENG_CAPI_Container_FindByName(uint32_t idLow, uint32_t idHigh, const char16_t* name) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? IdOf(container->FindDescendantByName(Utf8(name).GetText(), false)) : 0;
}

int64_t ENG_CAPI_Container_GetChildrenCount(uint32_t idLow, uint32_t idHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    return container != nullptr ? container->GetChildCount() : -1;
}

int64_t ENG_CAPI_Container_GetChild(uint32_t idLow, uint32_t idHigh, int32_t index) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr || index < 0 || index >= container->GetChildCount()) {
        return 0;
    }
    return IdOf(container->GetChild(index));
}

int64_t ENG_CAPI_Container_DeleteChild(uint32_t idLow, uint32_t idHigh, int32_t index) {
    Container* container = ContainerOf(idLow, idHigh);
    if (container == nullptr) {
        return 0;
    }
    container->RemoveChildAt(index);
    return 1;
}

int64_t ENG_CAPI_Container_GetChildIndex(uint32_t idLow, uint32_t idHigh, uint32_t childLow,
                                         uint32_t childHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    Container* child = ContainerOf(childLow, childHigh);
    if (container == nullptr || child == nullptr) {
        return -1;
    }
    return container->FindChildIndex(child);
}

int64_t ENG_CAPI_Container_CopyContainer(uint32_t idLow, uint32_t idHigh, uint32_t sourceLow,
                                         uint32_t sourceHigh) {
    Container* container = ContainerOf(idLow, idHigh);
    const uint64_t sourceId = Id(sourceLow, sourceHigh);
    if (container == nullptr || sourceId == 0) {
        return 0;
    }
    Container* source = ContainerOf(sourceId);
    if (source == nullptr) {
        return 0;
    }
    return IdOf(container->InstantiateFrom(source));
}

int32_t ENG_CAPI_Container_IsValidContainer(uint32_t idLow, uint32_t idHigh) {
    return ContainerOf(idLow, idHigh) != nullptr ? 1 : 0;
}

int64_t ENG_CAPI_Component_GetRootContainer() {
    const std::vector<Container*>& roots = Tovra::Component::RootContainerList();
    return roots.empty() ? 0 : IdOf(roots[0]);
}

int32_t ENG_CAPI_ContainerComponent_OnWork(uint32_t idLow, uint32_t idHigh, const char16_t* command) {
    ContainerComponent* component =
        dynamic_cast<ContainerComponent*>(Tovra::Component::FindComponentById(Id(idLow, idHigh)));
    if (component == nullptr) {
        return 0;
    }
    return component->RunCommand(Utf8(command).GetText()) ? 1 : 0;
}

int64_t ENG_CAPI_ContainerComponent_GetOwnerContainer(uint32_t idLow, uint32_t idHigh) {
    ContainerComponent* component =
        dynamic_cast<ContainerComponent*>(Tovra::Component::FindComponentById(Id(idLow, idHigh)));
    if (component == nullptr || component->owner == nullptr) {
        return -1;
    }
    return IdOf(component->owner);
}

}  // extern "C"

namespace Tovra {
namespace Script {
namespace ContainerApi {

int64_t DetachChild(uint64_t id, int32_t index) {
    Container* container = ContainerOf(id);
    if (container == nullptr || index < 0 || index >= container->GetChildCount()) {
        return 0;
    }
    return IdOf(container->DetachChildAt(index));
}

}  // namespace ContainerApi
}  // namespace Script
}  // namespace Tovra
