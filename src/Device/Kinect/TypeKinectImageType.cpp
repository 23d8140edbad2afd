/*
 * An integer property type whose value selects one of five image streams, with a table that pairs
 * each number with its display name. The constructor starts at None and registers the factory, and
 * a clone carries over both the value and the enumerator set on the instance.
 */
#include "Device/Kinect/TypeKinectImageType.h"

#include "Component/TypeEnumerator.h"

namespace Tovra {
namespace Device {

namespace {
bool kinectImageTypeRegistered = false;
}  // namespace

TypeKinectImageType::TypeKinectImageType() {
    value = None;
    RegisterType(kTypeId, &TypeKinectImageType::Create, kinectImageTypeRegistered);
}

Component::TypeBase* TypeKinectImageType::Create() {
    return new TypeKinectImageType;
}

Component::TypeBase* TypeKinectImageType::Clone() const {
    TypeKinectImageType* copy = new TypeKinectImageType;
    copy->value = value;
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

Component::TypeEnumerator* TypeKinectImageType::GetEnumerator() const {
    static Component::TypeEnumerator table;
    if (OwnEnumerator() != nullptr)
        return OwnEnumerator();
    // Filled by the first call that gets here, then shared by instances without an enumerator of
    // their own. The order of the names must follow the enum: Depth sits at index 2 and is added
    // with 2.
    if (table.GetCount() == 0) {
        static const char* const names[] = {"None", "Color", "Depth", "Overlay", "Chromakey"};
        for (int i = 0; i < 5; ++i)
            table.Add(BasicType::InternString(names[i]), i);
    }
    return &table;
}

}  // namespace Device
}  // namespace Tovra
