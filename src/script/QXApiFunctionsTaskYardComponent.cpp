// The engine functions of the coding server's map, made from its declaration list.
#include "Object/TaskYardComponent/TaskYardComponent.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace TaskYard {

// The text's UTF-8 bytes with their terminating zero; a longer length would read past them.
void SendText(TaskYardComponent& component, const char16_t* text, int32_t length) {
    const BasicType::String utf8 = Utf8(text);
    const int32_t bound = utf8.GetLength() + 1;
    if (length > bound)
        length = bound;
    component.SendSocketData(reinterpret_cast<const uint8_t*>(utf8.GetText()), length);
}

}  // namespace TaskYard

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListTaskYardComponent.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
