#pragma once
// What a transform group reads of the light held in slot 3 of a container when it collects the
// light references of its subtree. The scene light implements it.
#include "foundation/Array.h"

namespace Tovra {
namespace Scene {

class Light;

// The container slot whose component is asked for a light when light references are collected.
constexpr int kLightSlot = 3;

// The lights of one group or draw; the list does not own them.
typedef DataCollection::Array<Light*, Light*> LightList;

// Values of the light's LightRange: how far up and down the tree a light reaches.
enum LightRangeKind {
    LightRangeLocal = 1,
    LightRangeGlobal = 2,
};

class LightRangeSource {
public:
    virtual ~LightRangeSource() = default;
    // The current LightRange value (LightRangeKind; other values go nowhere).
    virtual int GetLightRange() const = 0;
    // The light itself, as the lists hold it.
    virtual Light* GetLight() = 0;
};

// The light references of one group, collected from the root before a scene draw when the tree
// or a light's range changed: the Global lights of the subtree (passed upwards) and the Local
// lights that apply to the group (inherited from above and added by its own child containers).
struct LightReferences {
    LightList globalLights;
    LightList localLights;
};

}  // namespace Scene
}  // namespace Tovra
