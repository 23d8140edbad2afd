#pragma once
// The tree operations on containers as the compiled script library and the Python modules call them:
// ids as two 32-bit halves, low half first, texts as UTF-16. A failure answers 0 unless the list
// says otherwise.
#include <cstdint>

// Declared from their lists (QXApiListContainer.inc, QXApiListContainerComponent.inc) in the
// boundary header.
#include "script/QXInterfaceApi.h"

namespace Tovra {
namespace Script {
namespace ContainerApi {

// Takes the child out of the tree without deleting it; the id of the detached child, 0 for an index
// that names no child. Scripts only: the library has no such function.
int64_t DetachChild(uint64_t id, int32_t index);

}  // namespace ContainerApi
}  // namespace Script
}  // namespace Tovra
