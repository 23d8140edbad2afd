#include "Object/Sound/SoundCommand.h"

namespace Tovra {
namespace Scene {

SoundCommand ParseSoundCommand(const char* text) {
    SoundCommand command;
    if (!text)
        return command;
    const char* p = text;
    while (*p && *p != '(')
        ++p;
    command.name.assign(text, size_t(p - text));
    if (*p != '(')
        return command;
    // Unsigned arithmetic: a long run of digits wraps instead of overflowing.
    uint32_t magnitude = 0;
    bool negative = false;
    for (++p; *p && *p != ')'; ++p) {
        if (*p == '-')
            negative = true;
        else
            magnitude = magnitude * 10u + uint32_t(int32_t(*p - '0'));
    }
    command.value = int32_t(negative ? 0u - magnitude : magnitude);
    return command;
}

}  // namespace Scene
}  // namespace Tovra
