#pragma once
// The animation functions of the "EngineComponentBase" module, for its method table: the nine
// animate functions in table order, then AnimatePropertyRemoveAll.
struct _object;

namespace Tovra {
namespace Script {
namespace CoreModules {

typedef struct _object* (*AnimationMethod)(struct _object*, struct _object*);

int AnimationMethodCount();
AnimationMethod AnimationMethodAt(int index);
const char* AnimationMethodName(int index);
struct _object* AnimatePropertyRemoveAll(struct _object* self, struct _object* args);

}  // namespace CoreModules
}  // namespace Script
}  // namespace Tovra
