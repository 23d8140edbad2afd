#pragma once

#include "foundation/InternString.h"
#include "foundation/SortedArray.h"

namespace Tovra {
namespace Component {
class ComponentBase;
}

namespace RuntimeClass {

using ObjectFactory = Component::ComponentBase* (*)();
using KindTest = bool (*)(BasicType::InternString name);
// Runs a new object's OnCreated hook. The component module installs it, since the registry
// sits below the component classes and cannot call them itself.
using CreatedHook = void (*)(Component::ComponentBase* object);

// One registered class.
class RuntimeContructorRecord {
public:
    virtual ~RuntimeContructorRecord();

    BasicType::InternString className;
    BasicType::InternString category;
    ObjectFactory factory = nullptr;
    KindTest isKindOf = nullptr;
};

// The records in ascending byte order of their class names; owns them.
class RuntimeConstrunctorTable : public DataCollection::StringSortedInstanceArray<RuntimeContructorRecord*> {
public:
    const char* KeyOf(RuntimeContructorRecord* const& record) const override {
        return record->className.GetText();
    }

    // Bisection for the name: true with the record and its index, or false with the
    // insertion index. An empty table finds nothing.
    bool Find(const char* name, RuntimeContructorRecord*& record, int& index) const;
    RuntimeContructorRecord* Find(const char* name) const;
};

// The process-wide class registry: creates objects from the class names that files carry.
class RuntimeContext {
public:
    static RuntimeContext* Instance();

    virtual ~RuntimeContext();

    // The first registration of a name stays; later ones are ignored.
    void RegisterConstructor(BasicType::InternString className, ObjectFactory factory, KindTest isKindOf,
                             BasicType::InternString category);

    // A new object (owned by the caller) with OnCreated run once, or null for an unknown
    // or empty name or a failed factory.
    Component::ComponentBase* CreateObject(BasicType::InternString className);

    RuntimeConstrunctorTable* GetTable() const { return table; }

    // Installs the hook that runs OnCreated; returns the previous one.
    static CreatedHook SetCreatedHook(CreatedHook hook);

private:
    RuntimeContext();
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;

    RuntimeConstrunctorTable* table;
};

}  // namespace RuntimeClass
}  // namespace Tovra
