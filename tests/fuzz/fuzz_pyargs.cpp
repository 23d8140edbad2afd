// Fuzz target: the argument conversions of the Python extension functions, without an
// interpreter: a str's UTF-8 bytes to NUL-terminated UTF-16 (refused when they hold a NUL) and
// comma texts to vectors and quaternions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/ClassicLocale.h"
#include "foundation/TextConversion.h"
#include "foundation/ValueText.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"

using namespace Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::u16string wide;
    const bool accepted = BasicType::Utf8ToWideRefusingNul(bytes, size, wide);
    const bool holdsNul = std::memchr(bytes, 0, size) != nullptr;
    // Refused exactly when a NUL is inside; never more units than bytes, never a NUL unit.
    if (accepted == holdsNul || wide.size() > size || wide.find(u'\0') != std::u16string::npos) {
        __builtin_trap();
    }
    // The comma texts are read from the terminated text, as the parser hands it over.
    const std::string text(bytes, size);
    const BasicType::ClassicLocaleScope classic;
    const Math3D::Vector3 v3 = BasicType::TextToVector3(text.c_str());
    const Math3D::Vector4 v4 = BasicType::TextToVector4(text.c_str());
    volatile float sink = v3.x + v3.y + v3.z + v4.x + v4.y + v4.z + v4.w;
    (void)sink;
    return 0;
}
