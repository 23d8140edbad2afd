// The engine functions of the four core classes, made from their declaration lists.
#include "Component/ComponentArchivable.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/PropertyInstance.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentArchivable.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListComponentBase.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainer.inc"
#include "script/QXApiListEnd.h"

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListContainerComponent.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
