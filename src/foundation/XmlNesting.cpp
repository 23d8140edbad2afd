/*
 * Counts opening and closing tags in one pass over the raw text, without parsing, and gives up
 * once the depth passes the limit.
 */
#include "foundation/XmlNesting.h"

#include <cstring>

namespace Tovra {
namespace FileIO {

bool XmlNestingWithinLimit(const char* text, size_t length) {
    int depth = 0;
    for (size_t i = 0; i + 1 < length; ++i) {
        if (text[i] != '<')
            continue;
        const char next = text[i + 1];
        if (next == '/') {
            // Stops at 0, so surplus closing tags cannot make room for later openings.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (next != '!' && next != '?') {
            const char* end = static_cast<const char*>(std::memchr(text + i, '>', length - i));
            if (!end || end[-1] != '/') {
                if (++depth > kMaxXmlNesting)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace FileIO
}  // namespace Tovra
