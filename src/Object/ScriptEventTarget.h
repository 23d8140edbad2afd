#pragma once
// The script component that a component's EventHandler names: looked up by id, and
// forgotten through its removal list when it is destroyed first.
#include <cstdint>

namespace Tovra {
namespace Component {
class ContainerComponent;
}
namespace Scene {

class ScriptEventTarget {
public:
    ScriptEventTarget() = default;
    ScriptEventTarget(const ScriptEventTarget&) = delete;
    ScriptEventTarget& operator=(const ScriptEventTarget&) = delete;
    ~ScriptEventTarget() { Release(); }

    // Id 0 releases the target; an id naming no script component is refused (false) and
    // the target stays.
    bool Resolve(uint64_t id);
    void Release();
    Component::ContainerComponent* Get() const { return target; }

private:
    static bool OnTargetDestroyed(void* self, Component::ContainerComponent* destroyed);

    Component::ContainerComponent* target = nullptr;
};

}  // namespace Scene
}  // namespace Tovra
