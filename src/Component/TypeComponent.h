#pragma once

#include "Component/LinkableManager.h"
#include "Component/TypeBase.h"
#include "foundation/InternString.h"
#include "foundation/String.h"

#include <cstdint>

namespace Tovra {
namespace Component {

// The value part of a component reference: the id alone (8 bytes) and the class expected of the
// referenced object. It holds no link and does not bind; every read looks the id up.
class TypeComponentBase : public TypeBase {
public:
    static const int kTypeId = 22;

    ~TypeComponentBase() override;
    void FromString(const char* text) override;
    bool Load(FileIO::Archive& ar) override;
    bool Save(FileIO::Archive& ar) const override;
    // Takes an id read from a load as Load does: one naming an object of that load follows it.
    void FollowLoad(FileIO::Archive& ar, uint64_t stored);
    // True while the load that read the id may still read the object it names under another id.
    bool WaitsForItsLoad() const;
    const void* GetValuePtr() const override { return &id; }
    int GetValueSize() const override { return 8; }

    // "Name(id)" for a named object, the id alone for another component, "0 - unknown" when the id
    // finds nothing.
    static void FormatText(BasicType::String& out, uint64_t id, bool found, bool named, const char* name);
    // The digits inside the parentheses of "Name(id)", or the whole text; 0 without a number.
    static uint64_t ParseText(const char* text);

    uint64_t id;
    BasicType::InternString classFilter;  // empty means any class

protected:
    TypeComponentBase() : id(0) {}

private:
    static void SettleLoaded(void* reference, uint64_t stored, uint64_t loaded);
};

// Type id 22: a component reference in a property. T is the component base; it answers
// IsKindOf(InternString), and the free function ComponentNameText(T&, BasicType::String&) gives the
// Name of an object that is a kind of "ComponentArchivable".
template <class T>
class TypeComponent : public TypeComponentBase {
public:
    explicit TypeComponent(int ownTypeId = kTypeId) {
        RegisterType(ownTypeId, &TypeComponent::Create, Registered());
    }

    static TypeBase* Create() { return new TypeComponent; }

    void ToString(BasicType::String& out) override {
        T* object = LinkableManager<T>::Instance().Find(id);
        static const BasicType::InternString archivable("ComponentArchivable");
        BasicType::String name;
        const bool named = object != nullptr && object->IsKindOf(archivable);
        if (named) {
            ComponentNameText(*object, name);
        }
        FormatText(out, id, object != nullptr, named, name.GetText());
    }

    TypeBase* Clone() const override {
        TypeComponent* copy = new TypeComponent(typeId);
        copy->id = id;
        copy->classFilter = classFilter;
        copy->SetOwnEnumerator(OwnEnumerator());
        return copy;
    }

    T* GetComponent() const { return LinkableManager<T>::Instance().Find(id); }

private:
    static bool& Registered() {
        static bool registered = false;
        return registered;
    }
};

}  // namespace Component
}  // namespace Tovra
