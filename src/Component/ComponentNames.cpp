#include "Component/ComponentNames.h"

namespace Tovra {
namespace Component {
namespace Names {

using BasicType::InternString;

// Interning goes through the pool's function-local static, so these need no other module to
// have started first.
const InternString Container("Container");
const InternString Name("Name");
const InternString Locked("Locked");
const InternString Expanded("Expanded");
const InternString Selected("Selected");
const InternString Layer("Layer");
const InternString Etc("etc");
const InternString Null("");
const InternString ContainerComponent("ContainerComponent");
const InternString ComponentArchivable("ComponentArchivable");
const InternString Component("Component");
const InternString ComponentBase("ComponentBase");
const InternString Show("Show");
const InternString Enabled("Enabled");
const InternString NoGroup("NoGroup");
const InternString Instance("Instance");
const InternString TransformGroup("TransformGroup");

}  // namespace Names
}  // namespace Component
}  // namespace Tovra
