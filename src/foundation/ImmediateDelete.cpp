#include "foundation/InstanceArray.h"

namespace Tovra {
namespace DataCollection {

bool ImmediateDelete = true;

}  // namespace DataCollection
}  // namespace Tovra
