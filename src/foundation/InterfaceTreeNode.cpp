#include "foundation/InterfaceTreeNode.h"

namespace Tovra {
namespace DataCollection {

InterfaceTreeNode::~InterfaceTreeNode() {}

}  // namespace DataCollection
}  // namespace Tovra
