// The engine functions of the post effects, made from their declaration lists.
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListColorFilter.inc"
#include "script/QXApiListAntiAliasing.inc"
#include "script/QXApiListBloom.inc"
#include "script/QXApiListBlur.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
