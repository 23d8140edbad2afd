// The engine functions of the particle system, made from its declaration list. A set reaches the
// system's own change handlers, so it takes effect at once.
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "script/QXApiAccessors.h"

namespace Tovra {
namespace Script {
namespace CApi {

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListEFxParticleSystem.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
