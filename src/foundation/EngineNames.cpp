#include "foundation/EngineNames.h"

namespace Tovra {
namespace EngineNames {

// Built ahead of the default-priority statics of every module, so that a module static may
// copy a table constant; within this file they are built in declaration order.
#define VL_ENGINE_NAME(identifier, text) \
    const BasicType::InternString identifier __attribute__((init_priority(1000))) (text);
#include "foundation/EngineNameList.inc"
#undef VL_ENGINE_NAME

#define VL_ENGINE_NAME(identifier, text) &identifier,
const BasicType::InternString* const EngineNameTable[EngineNameCount] = {
#include "foundation/EngineNameList.inc"
};
#undef VL_ENGINE_NAME

}  // namespace EngineNames
}  // namespace Tovra
