/*
 * Manages the life of render contexts and routes calls to the body of the right one. Create makes
 * a context current, lists it and then fills its pools, and the indexed calls find a body through
 * that list. Device lookup and shader reloads use the current context instead, while update
 * registration uses the context the object is bound to. A separate set of live contexts lets
 * long-lived objects check their pointer before they use it.
 */
#include "render/Context.h"

#include <unordered_set>

#include "Resource/ResourcePoolBase.h"
#include "Resource/ResourcePath.h"
#include "Resource/SharedResource.h"
#include "foundation/Debugger.h"
#include "foundation/InstanceArray.h"
#include "render/ContextImpl.h"
#include "render/ContextObject.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDeviceDX.h"
#include "render/ShaderResources.h"

namespace Tovra {

// Also read when a context body is built, which is when the headset device is made. Turning it on
// later makes no such device, so GetRenderDevice then falls back to the desktop one.
bool HMDModeFlag = false;

namespace Context {

namespace {

Context* currentContext = nullptr;
Context::DeviceObjectAccess stageAccess = nullptr;
Context::DeviceObjectAccess programAccess = nullptr;

// Calls the operation on the device object of every resource the pool holds, in pool order.
template <class Operation>
void ForEachPooled(ContextObject* slot, Context::DeviceObjectAccess access, Operation operation) {
    // The cast gives null for an empty slot and for a slot object that is not a pool; both are
    // skipped.
    auto* pool = dynamic_cast<Resource::ResourcePoolBase*>(slot);
    if (!pool || !access)
        return;
    for (int i = 0; i < pool->GetRecordCount(); ++i) {
        if (ContextDeviceObject* object = access(pool->GetRecord(i)->resource))
            operation(object);
    }
}

// The contexts that exist now. Never deleted: objects bound to a context may
// outlive it in static storage and ask at process exit.
std::unordered_set<const Context*>& LiveContexts() {
    static auto* live = new std::unordered_set<const Context*>();
    return *live;
}

DataCollection::InstanceArray<Context*>& ContextList() {
    static DataCollection::InstanceArray<Context*> list;
    return list;
}

ContextImpl* ImplAt(int index) {
    DataCollection::InstanceArray<Context*>& list = ContextList();
    if (index < 0 || index >= list.GetCount() || !list[index])
        return nullptr;
    return list[index]->GetImpl();
}

}  // namespace

Context::Context() : impl(nullptr) {
    // The folder aliases and the engine configuration exist before anything binds to this context.
    Resource::ResourcePath::Instance();
    // Set before the body is built so that context objects constructed meanwhile bind to this
    // context. GetImpl() is still null at that point, so a device object made then binds but is
    // not registered.
    currentContext = this;
    impl = new ContextImpl();
    LiveContexts().insert(this);
}

Context::~Context() {
    // Objects deleted with the body still unregister from it.
    delete impl;
    // Cleared only after the delete has finished: objects destroyed with the body reach its lists
    // through this pointer, and their destructors also need the context to be in the live set.
    impl = nullptr;
    if (currentContext == this)
        currentContext = nullptr;
    LiveContexts().erase(this);
}

int Context::Create() {
    Context* context = new Context();
    const int index = ContextList().Add(context);
    // Runs once impl is assigned, because device objects created by the pools register through
    // GetImpl(). Doing this inside the body's constructor would leave them unregistered.
    context->impl->CreateResourcePools();
    return index;
}

// Compares the address without dereferencing it, so a pointer to a deleted context may be passed.
// Null gives false.
bool Context::IsLive(const Context* context) {
    return context && LiveContexts().count(context) > 0;
}

Context* Context::GetCurrent() {
    return currentContext;
}

int Context::IndexOf(const Context* context) {
    DataCollection::InstanceArray<Context*>& list = ContextList();
    for (int i = 0; context && i < list.GetCount(); ++i) {
        if (list[i] == context)
            return i;
    }
    return -1;
}

void Context::DestroyAll() {
    ContextList().Clear();
}

// Without a current context or body the result is null. In HMD mode without a headset device the
// fallback is logged once per context, not at each call.
Renderer::RenderDevice* Context::GetRenderDevice() {
    Context* context = currentContext;
    if (!context || !context->impl)
        return nullptr;
    ContextImpl* body = context->impl;
    if (HMDModeFlag) {
        if (body->hmdDevice)
            return body->hmdDevice;
        if (!body->hmdFallbackLogged) {
            body->hmdFallbackLogged = true;
            Debugger::Log("HMD render device not available, rendering with the desktop device");
        }
    }
    return body->desktopDevice;
}

bool Context::UpdateObjects(int index) {
    ContextImpl* body = ImplAt(index);
    if (!body)
        return false;
    // An update may take its own object out of the list; the bound is read each time.
    for (int i = 0; i < body->updateObjects.count; ++i)
        body->updateObjects[i]->Update();
    return true;
}

bool Context::ReleaseDeviceObjects(int index) {
    ContextImpl* body = ImplAt(index);
    if (!body)
        return false;
    return body->deviceObjects.ReleaseAll();
}

bool Context::RestoreDeviceObjects(int index) {
    ContextImpl* body = ImplAt(index);
    if (!body)
        return false;
    return body->deviceObjects.RestoreByKind();
}

// Having no shared resource set counts as success.
bool Context::LoadSharedResources() {
    Resource::SharedResource* shared = Resource::SharedResource::Current();
    return shared ? shared->Load() : true;
}

// Programs are released before the stages are rebuilt, and restored only when every stage is back,
// matching the kind order in which stages precede programs. Without a current context the folder
// is still switched and the result is true.
bool Context::ReloadShaderSet(int pbr) {
    Debugger::Log(pbr == 1 ? "PBR Shader Loading..." : "Forward Shader Loading..");
    // The "shader" alias first: every stage below reloads from the selected set.
    Resource::ResourcePath::Instance().SelectShaderSet(pbr);
    Context* context = currentContext;
    if (!context || !context->impl)
        return true;
    ContextObject* programs = context->impl->GetSlot(ContextImpl::ShaderProgramPool);
    ContextObject* stages = context->impl->GetSlot(ContextImpl::ShaderPool);
    ForEachPooled(programs, programAccess, [](ContextDeviceObject* o) { o->ReleaseDeviceObjects(); });
    ForEachPooled(stages, stageAccess, [](ContextDeviceObject* o) {
        o->ReleaseDeviceObjects();
        o->RestoreDeviceObjects();
    });
    ForEachPooled(programs, programAccess, [](ContextDeviceObject* o) { o->RestoreDeviceObjects(); });
    return true;
}

void Context::SetShaderObjectAccess(DeviceObjectAccess stage, DeviceObjectAccess program) {
    stageAccess = stage;
    programAccess = program;
}

void Context::AddUpdateObject(ContextObject* object) {
    if (!object || !object->GetContext() || !object->GetContext()->impl)
        return;
    ContextObjectArray& list = object->GetContext()->impl->updateObjects;
    // Adding an object twice keeps a single entry.
    if (list.IndexOf(object) < 0)
        list.Add(object);
    // Tells the object's destructor that it has to take itself out of the list.
    object->listedForUpdate = true;
}

void Context::RemoveUpdateObject(ContextObject* object) {
    if (!object || !object->GetContext() || !object->GetContext()->impl)
        return;
    object->GetContext()->impl->updateObjects.Remove(object);
    object->listedForUpdate = false;
}

}  // namespace Context
}  // namespace Tovra
