/*
 * Tells from the first character whether a texture name stands for a placeholder or a procedural
 * texture, and reads the sizes written in a procedural name.
 */
#include "Resource/Texture/Base/TextureNameRules.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Tovra {
namespace Resource {

bool IsPlaceholderTextureName(const char* relative) {
    return relative && relative[0] == '*';
}

bool IsProceduralTextureName(const char* relative) {
    return relative && relative[0] == '<';
}

// For "<noise,256x128>" the sizes become 256, 128, 0 and the result is 2. Without a comma the
// single empty piece still counts, giving 1 with all sizes 0.
int ParseProceduralTextureSize(const char* relative, int sizes[3]) {
    sizes[0] = sizes[1] = sizes[2] = 0;
    std::string text(relative ? relative : "");
    // The brackets: first and last character.
    text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    const size_t comma = text.find(',');
    const std::string size = comma == std::string::npos ? std::string() : text.substr(comma + 1);

    int count = 0;
    size_t start = 0;
    while (true) {
        const size_t end = size.find('x', start);
        const std::string piece =
            size.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Pieces past the third are counted but not stored, so the result can exceed 3.
        if (count < 3)
            sizes[count] = std::atoi(piece.c_str());
        ++count;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return count;
}

}  // namespace Resource
}  // namespace Tovra
