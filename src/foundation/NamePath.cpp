/*
 * Cleans path text once, on construction from a C string, and then cuts it at its first "/".
 * Without a "/", SplitFirst gives the whole text and SplitRest an empty path, which ends a walk
 * down the names.
 */
#include "foundation/NamePath.h"

#include <utility>

namespace Tovra {
namespace BasicType {

NamePath::NamePath(const char* source) : text(source) {
    Normalize(text);
}

NamePath::~NamePath() {}

void NamePath::Normalize(String& s) {
    const char* source = s.GetText();
    const int length = s.GetLength();
    String built;
    for (int i = 0; i < length; ++i) {
        const char c = source[i];
        if (c == '\\' || c == '/') {
            if (i == length - 1)
                continue;
            const int builtLength = built.GetLength();
            // Checking the built text rather than the source lets mixed runs collapse too: "a\/b"
            // becomes "a/b".
            if (builtLength > 0 && built.GetText()[builtLength - 1] == '/')
                continue;
            built.AppendChar('/');
        } else {
            built.AppendChar(c);
        }
    }
    s = std::move(built);
}

NamePath NamePath::SplitFirst() const {
    const int slash = text.Find("/", 0);
    if (slash < 0)
        return NamePath(text);
    return NamePath(text.Mid(0, slash));
}

NamePath NamePath::SplitRest() const {
    const int slash = text.Find("/", 0);
    if (slash < 0)
        return NamePath();
    return NamePath(text.Mid(slash + 1, -1));
}

}  // namespace BasicType
}  // namespace Tovra
