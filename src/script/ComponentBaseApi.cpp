#include "script/ComponentBaseApi.h"

#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/LinkableManager.h"
#include "Component/MessageDelivery.h"
#include "foundation/String.h"
#include "foundation/WideString.h"

namespace {

using Tovra::Component::ComponentBase;
using Tovra::Component::EventArguments;
using Tovra::Component::MessageDelivery;

ComponentBase* Receiver(uint32_t idLow, uint32_t idHigh) {
    const uint64_t id = (static_cast<uint64_t>(idHigh) << 32) | idLow;
    return Tovra::Component::FindComponentById(id);
}

EventArguments Block(int32_t value, const Tovra::Math3D::Vector4& a, const Tovra::Math3D::Vector4& b) {
    const float af[4] = {a.x, a.y, a.z, a.w};
    const float bf[4] = {b.x, b.y, b.z, b.w};
    return EventArguments::Make(value, af, bf);
}

// The queue copies the name and the block, so both may live on this stack.
int32_t Queue(uint32_t idLow, uint32_t idHigh, const char16_t* name, int32_t kind, double interval,
              int32_t repeat, int32_t value, const Tovra::Math3D::Vector4& a,
              const Tovra::Math3D::Vector4& b) {
    ComponentBase* component = Receiver(idLow, idHigh);
    if (component == nullptr) {
        return 0;
    }
    const EventArguments block = Block(value, a, b);
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    MessageDelivery::Instance().Post(component, utf8.GetText(), reinterpret_cast<const uint8_t*>(&block),
                                     static_cast<int32_t>(sizeof(block)), kind, interval, repeat);
    return 0;
}

}  // namespace

extern "C" {

int32_t ENG_CAPI_ComponentBase_SendMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, Tovra::Math3D::Vector4 a,
                                           Tovra::Math3D::Vector4 b) {
    ComponentBase* component = Receiver(idLow, idHigh);
    if (component == nullptr) {
        return 0;
    }
    const EventArguments block = Block(value, a, b);
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    return MessageDelivery::Instance().Send(component, utf8.GetText(), &block);
}

int32_t ENG_CAPI_ComponentBase_PostMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, Tovra::Math3D::Vector4 a,
                                           Tovra::Math3D::Vector4 b) {
    ComponentBase* component = Receiver(idLow, idHigh);
    if (component == nullptr) {
        return 0;
    }
    const EventArguments block = Block(value, a, b);
    const Tovra::BasicType::String utf8 = Tovra::BasicType::MakeUtf8StringFromWide(name);
    MessageDelivery::Instance().PostNextFrame(component, utf8.GetText(),
                                              reinterpret_cast<const uint8_t*>(&block),
                                              static_cast<int32_t>(sizeof(block)));
    return 0;
}

int32_t ENG_CAPI_ComponentBase_TimedMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                            double delay, int32_t value, Tovra::Math3D::Vector4 a,
                                            Tovra::Math3D::Vector4 b) {
    return Queue(idLow, idHigh, name, MessageDelivery::kDelayed, delay, 0, value, a, b);
}

int32_t ENG_CAPI_ComponentBase_PeriodicMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                               double interval, int32_t repeat, int32_t value,
                                               Tovra::Math3D::Vector4 a, Tovra::Math3D::Vector4 b) {
    return Queue(idLow, idHigh, name, MessageDelivery::kPeriodic, interval, repeat, value, a, b);
}

}  // extern "C"
