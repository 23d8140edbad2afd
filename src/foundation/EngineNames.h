#pragma once

#include "foundation/InternString.h"

// The engine name table: one constant per shared name, interned before main (ahead of every
// other module's statics) and read-only afterwards. An identifier is its text, with characters
// that cannot stand in an identifier written as "_" and a leading digit prefixed by "_":
// "MatrixPalette[0]" is MatrixPalette_0, "frame/sec" is frame_sec, "2DScreen" is _2DScreen.
// Platform code that pulls in X11 headers (which define None) should not include this file.
namespace Tovra {
namespace EngineNames {

#define VL_ENGINE_NAME(identifier, text) extern const BasicType::InternString identifier;
#include "foundation/EngineNameList.inc"
#undef VL_ENGINE_NAME

// The count follows the list: one entry per line of it.
#define VL_ENGINE_NAME(identifier, text) +1
constexpr int EngineNameCount = 0
#include "foundation/EngineNameList.inc"
    ;
#undef VL_ENGINE_NAME

// The constants in declaration order.
extern const BasicType::InternString* const EngineNameTable[EngineNameCount];

}  // namespace EngineNames
}  // namespace Tovra
