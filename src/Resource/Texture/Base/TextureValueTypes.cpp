/*
 * Gives three integer settings the name tables that translate between their stored numbers and
 * their names. Constructing a map projection or mip map value also passes its type id and factory
 * to RegisterType, while the channel type adds nothing but its table. Each GetEnumerator prefers a
 * table set on the object itself and falls back to the one shared by the class.
 */
#include "Resource/Texture/Base/TextureValueTypes.h"

#include "Component/TypeEnumerator.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Resource {

using Component::TypeBase;
using Component::TypeEnumerator;

namespace {
// One flag per class, handed to RegisterType at each construction.
bool mapProjectionRegistered = false;
bool mipMapTypeRegistered = false;
}  // namespace

TypeMapProjection::TypeMapProjection() {
    RegisterType(kTypeId, &TypeMapProjection::Create, mapProjectionRegistered);
}

TypeBase* TypeMapProjection::Create() {
    return new TypeMapProjection;
}

TypeEnumerator* TypeMapProjection::SharedEnumerator() {
    static TypeEnumerator table;
    // Only a call that finds the table empty fills it. The table is static and shared, so callers
    // must not delete it.
    if (table.GetCount() == 0) {
        table.Add(EngineNames::Plane, 0);
        table.Add(EngineNames::Cross, 1);
        table.Add(EngineNames::ERP, 2);
    }
    return &table;
}

TypeBase* TypeMapProjection::Clone() const {
    TypeMapProjection* copy = new TypeMapProjection;
    // The value is the one thing copied here; the caller owns the new object.
    copy->value = value;
    return copy;
}

TypeEnumerator* TypeMapProjection::GetEnumerator() const {
    return OwnEnumerator() ? OwnEnumerator() : SharedEnumerator();
}

TypeMipMapType::TypeMipMapType() {
    RegisterType(kTypeId, &TypeMipMapType::Create, mipMapTypeRegistered);
}

TypeBase* TypeMipMapType::Create() {
    return new TypeMipMapType;
}

TypeEnumerator* TypeMipMapType::SharedEnumerator() {
    static TypeEnumerator table;
    if (table.GetCount() == 0) {
        table.Add(BasicType::InternString("Internal"), 0);
        table.Add(BasicType::InternString("DX"), 1);
    }
    return &table;
}

TypeBase* TypeMipMapType::Clone() const {
    TypeMipMapType* copy = new TypeMipMapType;
    copy->value = value;
    return copy;
}

TypeEnumerator* TypeMipMapType::GetEnumerator() const {
    return OwnEnumerator() ? OwnEnumerator() : SharedEnumerator();
}

TypeEnumerator* TypeChannelType::SharedEnumerator() {
    static TypeEnumerator table;
    if (table.GetCount() == 0) {
        table.Add(BasicType::InternString("RGBA"), 0);
        table.Add(BasicType::InternString("RGB"), 1);
        table.Add(BasicType::InternString("YUV"), 2);
    }
    return &table;
}

TypeEnumerator* TypeChannelType::GetEnumerator() const {
    return OwnEnumerator() ? OwnEnumerator() : SharedEnumerator();
}

}  // namespace Resource
}  // namespace Tovra
