#pragma once

#include "foundation/InternString.h"

namespace Tovra {
namespace Component {

// The interned names of the component model, created before main in declaration order.
namespace Names {
extern const BasicType::InternString Container;
extern const BasicType::InternString Name;
extern const BasicType::InternString Locked;
extern const BasicType::InternString Expanded;
extern const BasicType::InternString Selected;
extern const BasicType::InternString Layer;
extern const BasicType::InternString Etc;
extern const BasicType::InternString Null;
extern const BasicType::InternString ContainerComponent;
extern const BasicType::InternString ComponentArchivable;
extern const BasicType::InternString Component;
extern const BasicType::InternString ComponentBase;
extern const BasicType::InternString Show;
extern const BasicType::InternString Enabled;
extern const BasicType::InternString NoGroup;
extern const BasicType::InternString Instance;
extern const BasicType::InternString TransformGroup;
}  // namespace Names

}  // namespace Component
}  // namespace Tovra
