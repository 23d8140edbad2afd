#include "Resource/ResourcePool.h"

#include <cstring>
#include <functional>

namespace Tovra {
namespace Resource {

int ComparePoolTexts(const char* a, const char* b) {
    const int c = std::strcmp(a ? a : "", b ? b : "");
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ComparePoolNames(InternString a, InternString b) {
    // By the address of the pooled text; the empty name counts as the shared empty text.
    const std::less<const char*> before;
    const char* x = a.GetText();
    const char* y = b.GetText();
    return before(x, y) ? -1 : (before(y, x) ? 1 : 0);
}

String PoolIntText(int32_t value) {
    String text;
    text.Format("%d", static_cast<int>(value));
    return text;
}

}  // namespace Resource
}  // namespace Tovra
