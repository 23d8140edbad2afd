#include "foundation/ClassicLocale.h"

namespace Tovra {
namespace BasicType {

namespace {
// Made once and kept for the process: scopes are entered on every script call.
locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}
}  // namespace

ClassicLocaleScope::ClassicLocaleScope() {
    if (ClassicLocale() != static_cast<locale_t>(nullptr)) {
        previous = uselocale(ClassicLocale());
    }
}

ClassicLocaleScope::~ClassicLocaleScope() {
    if (previous != static_cast<locale_t>(nullptr)) {
        uselocale(previous);
    }
}

}  // namespace BasicType
}  // namespace Tovra
