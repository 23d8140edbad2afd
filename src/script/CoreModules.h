#pragma once
// The init functions of the core component modules, for the interpreter's module table.
struct _object;

namespace Tovra {
namespace Script {
namespace CoreModules {

struct _object* InitEngineComponentBase();
// Its class texts: PropertyGroup, then ComponentBase.
void DefineComponentBaseClass();

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
