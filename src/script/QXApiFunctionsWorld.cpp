// The engine functions of the World, made from its declaration list.
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/World.h"
#include "foundation/Path.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {
namespace Scenes {

namespace {

FileIO::Path ParsedPath(const char16_t* text) {
    FileIO::Path path;
    path.SetText(Utf8(text).GetText());
    return path;
}

}  // namespace

int32_t RequestLoad(Scene::World& world, const char16_t* path) {
    if (world.owner == nullptr) {
        return 0;
    }
    // Only the last request of a step is loaded, when the frame reaches its pending-load step.
    world.owner->SetPendingLoad(ParsedPath(path));
    return 1;
}

int32_t Append(Scene::World& world, const char16_t* path) {
    if (world.owner == nullptr) {
        return 0;
    }
    return world.owner->MergeFromFile(ParsedPath(path)) ? 1 : 0;
}

void RequestNew(Scene::World& world) {
    if (world.owner == nullptr) {
        return;
    }
    // "<new>" makes the pending-load step empty the root; alias and base stay as they were.
    static const char kNewScene[] = "<new>";
    FileIO::Path pending(world.owner->GetPendingLoad());
    if (!pending.GetAlias().IsEmpty()) {
        pending.SetAliased(pending.GetAlias(), kNewScene);
    } else if (pending.GetBase() != nullptr) {
        pending.SetRelativeToPath(pending.GetBase(), kNewScene);
    } else {
        pending.SetAbsolute(kNewScene);
    }
    world.owner->SetPendingLoad(pending);
}

}  // namespace Scenes

extern "C" {

#include "script/QXApiDefineForms.h"
#include "script/QXApiListBegin.h"
#include "script/QXApiListWorld.inc"
#include "script/QXApiListEnd.h"

}  // extern "C"
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
