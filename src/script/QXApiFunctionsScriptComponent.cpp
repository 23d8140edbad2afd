// The engine functions of the script component's map, made from its declaration list.
#include "script/QXApiBodies.h"
#include "script/ScriptComponent.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListScriptComponent.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
