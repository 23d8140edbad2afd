#include "script/ContainerApi.h"

#include "script/QXApiBodies.h"

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/LinkableManager.h"
#include "Component/RootContainerList.h"
#include "Scene/ScriptAddedSetUp.h"
#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "foundation/NamePath.h"
#include "foundation/Path.h"
#include "foundation/RuntimeContext.h"
#include "foundation/String.h"
#include "foundation/WideString.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Component::Container;

Container* ContainerOf(uint64_t id) {
    return dynamic_cast<Container*>(Tovra::Component::FindComponentById(id));
}

}  // namespace

namespace Tovra {
namespace Script {
namespace CApi {
namespace Tree {

int64_t AddNewChild(Container* container) {
    static const InternString kContainer("Container");
    Container* child = container->CreateChild(kContainer);
    if (child == nullptr) {
        return 0;
    }
    child->OnLoaded();
    return IdOf(child);
}

int64_t AddNewComponent(Container* container, const char16_t* className) {
    const int before = container->GetComponentCount();
    const String name = Utf8(className);
    Component::ContainerComponent* component = container->CreateComponent(InternString(name.GetText()));
    if (component == nullptr) {
        // A misspelt class would otherwise add nothing without a word.
        if (RuntimeClass::RuntimeContext::Instance()->GetTable()->Find(name.GetText()) == nullptr) {
            Debugger::Log("AddNewComponent: no class is named \"%s\"; nothing was added", name.GetText());
        }
        return 0;
    }
    // What a scene load does after reading a component, once the script has given it its values:
    // set-up that some classes keep only in their post-load step (an emitter built, the World's
    // updates joined, a UI image's flat shading over its material) would otherwise never happen, or
    // happen before the values it depends on.
    if (container->GetComponentCount() > before) {
        Scene::ScriptAddedSetUp::Defer(component->GetId());
    }
    return IdOf(component);
}

int32_t Work(Component::ContainerComponent* component, const char16_t* command) {
    return component->RunCommand(Utf8(command).GetText()) ? 1 : 0;
}

int64_t FindByPath(Container* container, const char16_t* path) {
    const BasicType::NamePath names(Utf8(path).GetText());
    return IdOf(container->FindByPath(names));
}

int64_t FindChild(Container* container, const char16_t* name) {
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

int64_t LoadPrefab(Container* container, const char16_t* path) {
    FileIO::Path file;
    file.SetText(Utf8(path).GetText());
    const FileIO::Path copy(file);
    return IdOf(container->LoadChildFromFile(copy));
}

int64_t ChildAt(Container* container, int32_t index) {
    if (index < 0 || index >= container->GetChildCount()) {
        return 0;
    }
    return IdOf(container->GetChild(index));
}

int64_t ChildIndex(Container* container, uint32_t childLow, uint32_t childHigh) {
    Container* child = ContainerOf(JoinId(childLow, childHigh));
    return child != nullptr ? container->FindChildIndex(child) : -1;
}

int64_t CopyFrom(Container* container, uint32_t sourceLow, uint32_t sourceHigh) {
    const uint64_t sourceId = JoinId(sourceLow, sourceHigh);
    Container* source = sourceId != 0 ? ContainerOf(sourceId) : nullptr;
    return source != nullptr ? IdOf(container->InstantiateFrom(source)) : 0;
}

int64_t FirstRoot() {
    const std::vector<Container*>& roots = Component::RootContainerList();
    return roots.empty() ? 0 : IdOf(roots[0]);
}

}  // namespace Tree
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra

namespace Tovra {
namespace Script {
namespace ContainerApi {

int64_t DetachChild(uint64_t id, int32_t index) {
    Container* container = ContainerOf(id);
    if (container == nullptr || index < 0 || index >= container->GetChildCount()) {
        return 0;
    }
    return CApi::IdOf(container->DetachChildAt(index));
}

}  // namespace ContainerApi
}  // namespace Script
}  // namespace Tovra
