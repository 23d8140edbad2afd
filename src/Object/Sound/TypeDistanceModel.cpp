/*
 * Gives an integer property a list of named choices, using the instance's own enumerator if it has
 * one and otherwise one shared table built on first use.
 */
#include "Object/Sound/TypeDistanceModel.h"

#include "Component/TypeEnumerator.h"

namespace Tovra {
namespace Scene {

namespace {
bool registered = false;
}  // namespace

TypeDistanceModel::TypeDistanceModel() {
    value = 2;
    RegisterType(kTypeId, &TypeDistanceModel::Create, registered);
}

Component::TypeBase* TypeDistanceModel::Create() {
    return new TypeDistanceModel;
}

Component::TypeBase* TypeDistanceModel::Clone() const {
    TypeDistanceModel* copy = new TypeDistanceModel;
    copy->value = value;
    // Without this the copy of a value with its own enumerator would fall back to the shared
    // table.
    copy->SetOwnEnumerator(OwnEnumerator());
    return copy;
}

Component::TypeEnumerator* TypeDistanceModel::GetEnumerator() const {
    static Component::TypeEnumerator table;
    if (OwnEnumerator() != nullptr)
        return OwnEnumerator();
    if (table.GetCount() == 0) {
        static const char* const names[] = {
            "None",     "Inverse",           "Inverse (Clamped)", "Linear", "Linear (Clamped)",
            "Exponent", "Exponent (Clamped)"};
        // The index becomes the value, so reordering the names would change what existing numbers
        // mean.
        for (int i = 0; i < 7; ++i)
            table.Add(BasicType::InternString(names[i]), i);
    }
    return &table;
}

}  // namespace Scene
}  // namespace Tovra
