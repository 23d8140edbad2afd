#pragma once
// The init functions of the core component modules, for the interpreter's module table.
struct _object;

namespace Tovra {
namespace Script {
namespace CoreModules {

struct _object* InitEngineComponentBase();
// Its class texts: PropertyGroup, then ComponentBase.
void DefineComponentBaseClass();

struct _object* InitEngineComponentArchivable();
struct _object* InitEngineContainerComponent();
struct _object* InitEngineContainer();
struct _object* InitEngineComponent();
void DefineComponentArchivableClass();  // PropertyInstance, then ComponentArchivable
void DefineContainerComponentClass();
void DefineContainerClass();
void DefineGetWorldContainer();

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
