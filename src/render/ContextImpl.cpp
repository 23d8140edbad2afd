/*
 * Builds and tears down what a render context owns: its devices and one object per slot. Creation
 * follows a table of factories in slot order, while destruction follows a separate table. Both
 * registries are members of the body, so they are still usable while devices and slots are
 * deleted, and whatever remains registered afterwards is cut loose from the context.
 */
#include "render/ContextImpl.h"

#include "Resource/Material/MaterialFile.h"
#include "Resource/ResourceAnimationPool.h"
#include "Resource/ResourceFbxPools.h"
#include "Resource/ResourceMaterialPool.h"
#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourceSoundPool.h"
#include "Resource/ResourceTexturePool.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "Resource/ResourceVerticesPools.h"
#include "Resource/SharedResource.h"
#include "Resource/Sound/SoundLoaders.h"
#include "Resource/Texture/TextureLoaders.h"
#include "render/ContextObject.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderDeviceHMD.h"
#include "render/HMDModeFlag.h"
#include "render/ShaderResources.h"

namespace Tovra {
namespace Context {

namespace {

// What CreateResourcePools makes, slot by slot, in creation order; the shared
// resource set is filled in when it exists.
ContextImpl::SlotFactory slotFactories[ContextImpl::SlotCount] = {
    &Resource::ResourceShaderPool::Create,
    &Resource::ResourceShaderProgramPool::Create,
    &Resource::ResourceMaterialPool::Create,
    &Resource::ResourceVerticesMaterialFilePool::Create,
    &Resource::ResourceVerticesMaterialPool::Create,
    &Resource::ResourceTexturePool::Create,
    &Resource::ResourceFbxPool::Create,
    &Resource::ResourceFbxVBOMeshPool::Create,
    &Resource::ResourceFbxAnimationPool::Create,
    &Resource::ResourceFbxMeshPool::Create,
    &Resource::ResourceSoundPool::Create,  // positional false
    &Resource::SharedResource::Create,
    &Resource::ResourceVRDIClientPool::Create,
    &Resource::ResourceAtlasPool::Create,
    &Resource::ResourceAnimationPool::Create,
};

// Differs from creation order: the shared set is made twelfth but goes first, and programs go
// before the shader stages. A new slot needs an entry here as well as a factory, or it is not
// deleted properly.
const ContextImpl::Slot destructionOrder[ContextImpl::SlotCount] = {
    ContextImpl::SharedResourceSet,    ContextImpl::MaterialPool,     ContextImpl::VerticesMaterialFilePool,
    ContextImpl::VerticesMaterialPool, ContextImpl::TexturePool,      ContextImpl::FbxPool,
    ContextImpl::FbxVBOMeshPool,       ContextImpl::FbxAnimationPool, ContextImpl::FbxMeshPool,
    ContextImpl::ShaderProgramPool,    ContextImpl::ShaderPool,       ContextImpl::SoundPool,
    ContextImpl::VRDIClientPool,       ContextImpl::AtlasPool,        ContextImpl::AnimationPool,
};

}  // namespace

ContextImpl::ContextImpl() {
    desktopDevice = new Renderer::RenderDeviceDX();
    // The desktop device gets the address of the body's registry, so it must not use it after the
    // body is gone.
    desktopDevice->SetDeviceObjects(&deviceObjects);
    // The headset's device renders into what the headset run mode attaches to it.
    if (HMDModeFlag)
        hmdDevice = new Renderer::RenderDeviceHMD();
}

ContextImpl::~ContextImpl() {
    delete desktopDevice;
    desktopDevice = nullptr;
    delete hmdDevice;
    hmdDevice = nullptr;
    // Slots left empty hold null, which delete accepts. Device objects that die here remove
    // themselves from the registry, since the context still points to this body.
    for (Slot slot : destructionOrder) {
        delete slots[slot];
        slots[slot] = nullptr;
    }
    // Must come before the lists are cleared, as the lists are the only way to find the survivors.
    // With a null context their destructors skip unregistering.
    for (int i = 0; i < deviceObjects.count; ++i)
        deviceObjects[i]->context = nullptr;
    for (int i = 0; i < updateObjects.count; ++i)
        updateObjects[i]->context = nullptr;
    deviceObjects.Clear();
    updateObjects.Clear();
}

void ContextImpl::CreateResourcePools() {
    // The loaders are installed before any pool is constructed.
    Renderer::ShaderResources::InstallLoaders();
    Resource::TextureLoaders::Install();
    Resource::MaterialFile::InstallLoader();
    Resource::SoundLoaders::Install();
    for (int slot = 0; slot < SlotCount; ++slot) {
        // A slot that is already filled is kept, so a repeated call creates only what is absent.
        if (slotFactories[slot] && !slots[slot])
            slots[slot] = slotFactories[slot]();
    }
}

ContextImpl::SlotFactory ContextImpl::SetSlotFactory(Slot slot, SlotFactory factory) {
    // The table is shared by the whole process, so a replacement affects pools created later and
    // leaves existing slots alone.
    SlotFactory previous = slotFactories[slot];
    slotFactories[slot] = factory;
    return previous;
}

const ContextImpl::Slot* ContextImpl::DestructionOrder() {
    return destructionOrder;
}

}  // namespace Context
}  // namespace Tovra
