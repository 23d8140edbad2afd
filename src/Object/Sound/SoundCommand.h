#pragma once
// The "name(number)" form of the sound component's commands.
#include <cstdint>
#include <string>

namespace Tovra {
namespace Scene {

struct SoundCommand {
    std::string name;  // the text before "(", or the whole text
    int32_t value = 0;
};

// Within the parentheses every "-" makes the number negative and every other character c adds
// as value * 10 + (c - '0'), as the command texts have always been read; ")" ends the number.
SoundCommand ParseSoundCommand(const char* text);

}  // namespace Scene
}  // namespace Tovra
