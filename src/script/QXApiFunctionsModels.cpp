// The engine functions of the animation component, the imported model and its node meshes, made
// from their declaration lists.
#include "script/QXApiBodies.h"
#include "script/QXApiModelBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListAnimation.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbx.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListFbxNodeMesh.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
