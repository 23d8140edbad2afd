#pragma once
// The render context: owns the render device, the resource pools and the
// shared resources, and keeps the registries of device objects and of objects
// updated once per frame. The process makes one, before any window exists.
namespace Tovra {
namespace Renderer {
class RenderDevice;
}
namespace Context {

class ContextImpl;
class ContextObject;
class ContextDeviceObject;

class Context {
public:
    // Makes itself the current context and builds its body.
    Context();
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Creates a context, appends it to the context list and creates its resource
    // pools; returns its index in the list.
    static int Create();
    static Context* GetCurrent();
    // The context's index in the list, -1 for none.
    static int IndexOf(const Context* context);
    // Whether the context still exists (objects bound to it may outlive it).
    static bool IsLive(const Context* context);
    // Deletes every context of the list (process exit, and tests that need a fresh one).
    static void DestroyAll();

    // The current context's device: the head-mounted-display device in HMD mode
    // when one exists, else the desktop device.
    static Renderer::RenderDevice* GetRenderDevice();

    // False for an index outside the context list.
    static bool UpdateObjects(int index);
    static bool ReleaseDeviceObjects(int index);
    // Restores the device objects kind by kind after a device was recreated.
    static bool RestoreDeviceObjects(int index);

    static bool LoadSharedResources();
    // Switches the shader folder to the physically based set (pbr 1) or the
    // forward set and rebuilds every pooled shader and program.
    static bool ReloadShaderSet(int pbr);

    // How a pooled shader stage or program is reached as a device object; the
    // shader code installs both. Until then a shader-set reload rebuilds nothing.
    using DeviceObjectAccess = ContextDeviceObject* (*)(void* pooledResource);
    static void SetShaderObjectAccess(DeviceObjectAccess stage, DeviceObjectAccess program);

    // Into / out of the update list of the object's own context.
    static void AddUpdateObject(ContextObject* object);
    static void RemoveUpdateObject(ContextObject* object);

    ContextImpl* GetImpl() const { return impl; }

private:
    ContextImpl* impl;
};

}  // namespace Context
}  // namespace Tovra
