#include "foundation/CreationOrder.h"

namespace Tovra {
namespace DataCollection {

namespace {
// Objects are made on the UI thread.
uint64_t lastCreationNumber = 0;
}  // namespace

uint64_t NextCreationNumber() {
    return ++lastCreationNumber;
}

}  // namespace DataCollection
}  // namespace Tovra
