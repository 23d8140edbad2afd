#include "render/ContextObject.h"

#include "render/Context.h"
#include "render/ContextImpl.h"

namespace Tovra {
namespace Context {

ContextObject::ContextObject() : context(Context::GetCurrent()) {}

ContextObject::~ContextObject() {
    // An animated object may still be listed for per-frame updates.
    // An object kept in static storage may outlive its context.
    if (listedForUpdate && Context::IsLive(context) && context->GetImpl())
        context->GetImpl()->updateObjects.Remove(this);
}

bool ContextObject::Update() {
    return false;
}

ContextDeviceObject::ContextDeviceObject() : kind(KindDefault) {
    if (context && context->GetImpl())
        context->GetImpl()->deviceObjects.Add(this);
}

ContextDeviceObject::~ContextDeviceObject() {
    if (Context::IsLive(context) && context->GetImpl())
        context->GetImpl()->deviceObjects.Remove(this);
}

bool ContextDeviceObject::ReleaseDeviceObjects() {
    return true;
}

bool ContextDeviceObject::RestoreDeviceObjects() {
    return true;
}

}  // namespace Context
}  // namespace Tovra
