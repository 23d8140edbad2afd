/*
 * Keeps a registry of classes by name and creates objects from it. RegisterConstructor fills the
 * sorted table, CreateObject bisects it, calls the factory found and passes the new object to the
 * installed hook. The table belongs to the single context, while the hook is one pointer for the
 * whole process.
 */
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace RuntimeClass {

namespace {
CreatedHook createdHook = nullptr;
}

RuntimeContructorRecord::~RuntimeContructorRecord() {}

bool RuntimeConstrunctorTable::Find(const char* name, RuntimeContructorRecord*& record, int& index) const {
    record = nullptr;
    index = 0;
    // Search reads an element even for an empty range, so it must not run without records.
    if (count <= 0)
        return false;
    return Search(name ? name : "", 0, count - 1, index, record);
}

RuntimeContructorRecord* RuntimeConstrunctorTable::Find(const char* name) const {
    RuntimeContructorRecord* record = nullptr;
    int index = 0;
    // The result decides, not the pointer: after a miss, record still holds the last element
    // compared.
    return Find(name, record, index) ? record : nullptr;
}

RuntimeContext::RuntimeContext() : table(new RuntimeConstrunctorTable) {}

RuntimeContext::~RuntimeContext() {
    delete table;
}

RuntimeContext* RuntimeContext::Instance() {
    static RuntimeContext context;
    return &context;
}

void RuntimeContext::RegisterConstructor(BasicType::InternString className, ObjectFactory factory,
                                         KindTest isKindOf, BasicType::InternString category) {
    // The table's Add would accept a second equal name, so duplicates are stopped here.
    if (table->IndexOf(className.GetText()) >= 0)
        return;
    auto* record = new RuntimeContructorRecord;
    record->className = className;
    record->category = category;
    record->factory = factory;
    record->isKindOf = isKindOf;
    // Added last, since Add sorts by the className set above.
    table->Add(record);
}

Component::ComponentBase* RuntimeContext::CreateObject(BasicType::InternString className) {
    RuntimeContructorRecord* record = table->Find(className.GetText());
    if (!record || !record->factory)
        return nullptr;
    Component::ComponentBase* object = record->factory();
    if (!object)
        return nullptr;
    if (createdHook)
        createdHook(object);
    return object;
}

CreatedHook RuntimeContext::SetCreatedHook(CreatedHook hook) {
    CreatedHook previous = createdHook;
    createdHook = hook;
    return previous;
}

}  // namespace RuntimeClass
}  // namespace Tovra
