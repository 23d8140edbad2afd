// The log, message box, mouse cursor, script-component and project-path functions of the compiled
// script library.
#include <string>

#include "foundation/Debugger.h"
#include "platform/win/MouseCursor.h"
#include "script/ProjectFolderText.h"
#include "script/QXApiBodies.h"
#include "script/ScriptComponent.h"
#include "script/ScriptInterfaceActor.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Utilities {

// A null UTF-8 text is replaced by an empty one, since passing null for %s is undefined. The
// result is 0 in every case.
int32_t Log(const char16_t* text, int32_t value, float number) {
    const BasicType::String utf8 = Utf8(text);
    Debugger::Log("[Quorix Actor] %s, %d, %f", utf8.GetText() != nullptr ? utf8.GetText() : "", value,
                  static_cast<double>(number));
    return 0;
}

// The text goes in as an argument for %s, so percent signs in it are shown and not read as format
// codes.
int32_t MessageBox(const char16_t* text, int32_t flags) {
    const BasicType::String utf8 = Utf8(text);
    return Debugger::AlertWithFlags(flags, "%s", utf8.GetText() != nullptr ? utf8.GetText() : "");
}

int32_t MoveCursor(int32_t x, int32_t y) {
    if (!Win::SetCursorPosition(x, y)) {
        Debugger::Log("MouseCursor Not Found...");
        return 0;
    }
    return 1;
}

QXMousePosition CursorPosition() {
    QXMousePosition position{0, 0};
    Win::GetCursorPosition(position.x, position.y);
    return position;
}

// Only the low byte decides: 1 asks to show the cursor, while 0x100 has a zero low byte and asks
// to hide it.
int32_t ShowCursor(int32_t show) {
    return Win::ShowCursor((show & 0xFF) != 0);
}

// Null without an actor, and also for a library actor whose object has not been created yet.
void* ActorHandle(ScriptComponent& component) {
    ScriptInterfaceActor* actor = component.script.script.GetActor();
    return actor != nullptr ? actor->ScriptInstance() : nullptr;
}

const char16_t* ActorName(ScriptComponent& component, BasicType::WideString& slot) {
    BasicType::String name;
    component.script.script.ActorName(name);
    return TextOut(slot, name.GetText());
}

// The temporary string lives until TextOut returns, so its c_str() must not be used beyond that
// call.
const char16_t* ProjectPath(BasicType::WideString& slot) {
    return TextOut(slot, ProjectFolderText().c_str());
}

}  // namespace Utilities
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
