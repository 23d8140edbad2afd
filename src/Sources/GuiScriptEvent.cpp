#include "Sources/GuiScriptEvent.h"

#include "Component/EventArguments.h"
#include "Component/MessageReceiver.h"
#include "Scene/ScriptStepMember.h"
#include "Scene/World.h"
#include "Sources/GuiBaseObject.h"
#include "Sources/GuiGlobals.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Gui {

void SendScriptEvent(EGuiBaseObject* source, const std::string& event, int32_t value,
                     const Math3D::Vector4& a, const Math3D::Vector4& b) {
    Scene::World* world = EGuiGlobals::GetWorld();
    if (world == nullptr) {
        return;
    }
    const std::string name = source != nullptr ? source->GetName() : std::string();
    // The name is data, never a format: a "%" in it stays as it is.
    Debugger::Log("%s", ("EGui_" + name + "_" + event).c_str());
    const std::string message = name + "_" + event;
    const float first[4] = {a.x, a.y, a.z, a.w};
    const float second[4] = {b.x, b.y, b.z, b.w};
    const Component::EventArguments block = Component::EventArguments::Make(value, first, second);

    // A script may remove containers (its own, another script's) or add script components while
    // it runs: removals wait until the outermost script call has returned, and the list is walked
    // as it was when the event was raised, skipping members that have left it since.
    Scene::ScriptCallScope scope;
    const auto& members = world->scriptMembers.members;
    for (const auto& entry : members.Entries()) {
        // A member that left, even one whose address a newcomer took, is passed over unread.
        if (!members.Holds(entry)) {
            continue;
        }
        Scene::ScriptStepMember* member = entry.member;
        auto* receiver = dynamic_cast<Component::MessageReceiver*>(member);
        if (receiver == nullptr) {
            continue;
        }
        Component::EventArguments copy = block;
        receiver->OnMessage(message.c_str(), reinterpret_cast<const uint8_t*>(&copy),
                            static_cast<int32_t>(sizeof copy));
    }
}

}  // namespace Gui
}  // namespace Tovra
