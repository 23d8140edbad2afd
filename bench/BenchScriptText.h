#pragma once
// Script text the benchmarks' projects share.
#include <string>

namespace Tovra {
namespace Bench {

// The methods a script's class keeps though it does nothing in them (a missing one raises),
// indented as methods: FieldCheck with no fields, and OnMessage, OnEnable, OnDisable and
// OnDestroy, each a "pass".
inline constexpr char kIdleMethods[] =
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        pass\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// A set-up script's class up to the body of its loop: OnCreate makes `objects` children of the root,
// each `child`; the caller adds the rest of the loop's rows (indented by twelve spaces) and Update.
inline std::string SetUpLoopHead(const std::string& className, long long objects) {
    return "class " + className + ":\n" + kIdleMethods +
           "    def OnCreate(self, id):\n"
           "        root = GetWorldContainer().UID\n"
           "        for i in range(" +
           std::to_string(objects) +
           "):\n"
           "            child = EngineContainer.AddNewChild(root)\n";
}

// The loop's rows that give `child` a ScriptComponent running Scripts/Empty.py.
inline constexpr char kEmptyScriptRows[] =
    "            script = EngineContainer.AddNewComponent(child, 'ScriptComponent')\n"
    "            ComponentBase(script).SetProperty('Script', -1, 'Script', 0, '$project/Scripts/Empty.py')\n";

}  // namespace Bench
}  // namespace Tovra
