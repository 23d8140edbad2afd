#pragma once
// The body of a render context.
#include "render/ContextDeviceObjectArray.h"

namespace Tovra {
namespace Renderer {
class RenderDevice;
class RenderDeviceDX;
}  // namespace Renderer
namespace Context {

class ContextObject;

class ContextImpl {
public:
    // The objects the context creates, in creation order: the resource pools and
    // the shared resource set.
    enum Slot {
        ShaderPool,
        ShaderProgramPool,
        MaterialPool,
        VerticesMaterialFilePool,
        VerticesMaterialPool,
        TexturePool,
        FbxPool,
        FbxVBOMeshPool,
        FbxAnimationPool,
        FbxMeshPool,
        SoundPool,
        SharedResourceSet,
        VRDIClientPool,
        AtlasPool,
        AnimationPool,
        SlotCount
    };
    using SlotFactory = ContextObject* (*)();

    // Builds the desktop device (construction only; the GPU device comes later).
    ContextImpl();
    // Deletes the devices, the shared resources, then the pools; detaches the
    // registered objects that outlive it, so that they never reach a dead context.
    ~ContextImpl();
    ContextImpl(const ContextImpl&) = delete;
    ContextImpl& operator=(const ContextImpl&) = delete;

    // Constructs every slot whose factory exists, in slot order, each bound to
    // the current context.
    void CreateResourcePools();

    // Replaces the factory of a slot (null: the slot stays empty); returns the
    // previous one. Lets pools be wired in and tests watch the order.
    static SlotFactory SetSlotFactory(Slot slot, SlotFactory factory);
    // The order in which the slots are deleted.
    static const Slot* DestructionOrder();

    ContextObject* GetSlot(Slot slot) const { return slots[slot]; }

    Renderer::RenderDeviceDX* desktopDevice = nullptr;
    Renderer::RenderDevice* hmdDevice = nullptr;
    ContextDeviceObjectArray deviceObjects;
    ContextObjectArray updateObjects;
    ContextObject* slots[SlotCount] = {};
    bool hmdFallbackLogged = false;
};

}  // namespace Context
}  // namespace Tovra
