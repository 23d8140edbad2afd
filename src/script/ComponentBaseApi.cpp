/*
 * Packs a message's number and two vectors into one argument block and passes it to
 * MessageDelivery, either for immediate delivery or through its queue. Send and Queue work on a
 * component pointer and convert the UTF-16 name to UTF-8 on the way. The functions at the end take
 * an id and engine vectors; they only convert the vectors and go on to the overloads of the same
 * name that take QXVector4.
 */
#include "script/ComponentBaseApi.h"

#include "Component/ComponentBase.h"
#include "Component/EventArguments.h"
#include "Component/MessageDelivery.h"
#include "foundation/String.h"
#include "foundation/WideString.h"
#include "script/QXApiBodies.h"

namespace {

using Tovra::Component::EventArguments;
using Tovra::Component::MessageDelivery;

// Make takes each vector as four floats in the order x, y, z, w. With the number in front the
// block comes to 4 + 16 + 16 = 36 bytes.
EventArguments MessageBlock(int32_t value, const QXVector4& a, const QXVector4& b) {
    const float af[4] = {a.x, a.y, a.z, a.w};
    const float bf[4] = {b.x, b.y, b.z, b.w};
    return EventArguments::Make(value, af, bf);
}

// The return type matters: it is what makes the calls at the end choose the other overload.
QXVector4 MessageVector(const Tovra::Math3D::Vector4& v) {
    return QXVector4{v.x, v.y, v.z, v.w};
}

}  // namespace

namespace Tovra {
namespace Script {
namespace CApi {
namespace Messaging {

// Block and text live on this stack, which is enough because the receiver runs before Send
// returns; its answer is passed back.
int32_t Send(Component::ComponentBase* component, const char16_t* name, int32_t value, const QXVector4& a,
             const QXVector4& b) {
    const EventArguments block = MessageBlock(value, a, b);
    const BasicType::String utf8 = Utf8(name);
    return MessageDelivery::Instance().Send(component, utf8.GetText(), &block);
}

// The queue copies the name and the block, so both may live on this stack.
int32_t Queue(Component::ComponentBase* component, const char16_t* name, int32_t kind, double interval,
              int32_t repeat, int32_t value, const QXVector4& a, const QXVector4& b) {
    const EventArguments block = MessageBlock(value, a, b);
    const BasicType::String utf8 = Utf8(name);
    // The queue takes plain bytes with a length, so the block is handed over as its raw memory.
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(&block);
    const int32_t length = static_cast<int32_t>(sizeof(block));
    // For the next pass interval and repeat are ignored; every other kind goes to Post along with
    // both.
    if (kind == kNextPass) {
        MessageDelivery::Instance().PostNextFrame(component, utf8.GetText(), payload, length);
    } else {
        MessageDelivery::Instance().Post(component, utf8.GetText(), payload, length, kind, interval, repeat);
    }
    return 0;
}

}  // namespace Messaging
}  // namespace CApi
}  // namespace Script
}  // namespace Tovra

int32_t ENG_CAPI_ComponentBase_SendMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, const Tovra::Math3D::Vector4& a,
                                           const Tovra::Math3D::Vector4& b) {
    // Not a recursion: the converted vectors are QXVector4, so the other overload is called.
    // Passing a and b as they are would make the function call itself without end.
    return ENG_CAPI_ComponentBase_SendMessage(idLow, idHigh, name, value, MessageVector(a), MessageVector(b));
}

int32_t ENG_CAPI_ComponentBase_PostMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                           int32_t value, const Tovra::Math3D::Vector4& a,
                                           const Tovra::Math3D::Vector4& b) {
    return ENG_CAPI_ComponentBase_PostMessage(idLow, idHigh, name, value, MessageVector(a), MessageVector(b));
}

int32_t ENG_CAPI_ComponentBase_TimedMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                            double delay, int32_t value, const Tovra::Math3D::Vector4& a,
                                            const Tovra::Math3D::Vector4& b) {
    // The delay stands before the value, and both are numbers that convert into each other, so
    // swapping them would still compile.
    return ENG_CAPI_ComponentBase_TimedMessage(idLow, idHigh, name, delay, value, MessageVector(a),
                                               MessageVector(b));
}

int32_t ENG_CAPI_ComponentBase_PeriodicMessage(uint32_t idLow, uint32_t idHigh, const char16_t* name,
                                               double interval, int32_t repeat, int32_t value,
                                               const Tovra::Math3D::Vector4& a,
                                               const Tovra::Math3D::Vector4& b) {
    // Here repeat and value are neighbours of the same type; the order interval, repeat, value
    // must match the other overload, as the compiler would not notice an exchange.
    return ENG_CAPI_ComponentBase_PeriodicMessage(idLow, idHigh, name, interval, repeat, value,
                                                  MessageVector(a), MessageVector(b));
}
