/*
 * Gives Path keys their own storage and a total order, so that a pool can keep them in a sorted
 * array after the caller's paths are gone.
 */
#include "Resource/ResourcePoolFile.h"

namespace Tovra {
namespace Resource {

ResourcePoolKeyCopy<Path>::ResourcePoolKeyCopy(const Path& source) : key(source) {
    if (const Path* base = source.GetBase()) {
        // The copied key still refers to the caller's base until it is set again on the owned
        // copy.
        baseCopy = std::make_unique<Path>(base->GetFullPath().GetText());
        key.SetRelativeToPath(baseCopy.get(), source.GetRelative().GetText());
    }
}

// The alias decides first: "project" against "enginedata" gives 1, whatever the relative texts
// are. A missing base compares as empty text.
int ComparePoolPaths(const Path& a, const Path& b) {
    int c = ComparePoolTexts(a.GetAlias().GetText(), b.GetAlias().GetText());
    if (c != 0)
        return c;
    if (a.GetBase() || b.GetBase()) {
        const String baseA = a.GetBase() ? a.GetBase()->GetFullPath() : String();
        const String baseB = b.GetBase() ? b.GetBase()->GetFullPath() : String();
        c = ComparePoolTexts(baseA.GetText(), baseB.GetText());
        if (c != 0)
            return c;
    }
    return ComparePoolTexts(a.GetRelative().GetText(), b.GetRelative().GetText());
}

String PoolPathText(const Path& path) {
    return path.ToAliasText();
}

}  // namespace Resource
}  // namespace Tovra
