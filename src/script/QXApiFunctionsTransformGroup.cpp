// The engine functions of the transform group, made from its declaration list.
#include "Scene/TransformGroup.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTransformGroup.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
