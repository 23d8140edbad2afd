#pragma once
// The type tags of device message parameters. Plug-ins write them; the engine reads a value only
// when its tag is exactly the expected one.
#include <cstdint>

namespace Tovra {
namespace Message {

enum VRParameterType : int32_t {
    Empty = 0,
    Bytes = 1,
    Int32 = 3,
    Float = 5,
    StringArray = 7,
    Vector3 = 9,
    Float4 = 10,
    ObjectArray = 13,
};

}  // namespace Message
}  // namespace Tovra
