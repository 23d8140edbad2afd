#pragma once
// Script text the benchmarks' projects share.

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

}  // namespace Bench
}  // namespace Tovra
