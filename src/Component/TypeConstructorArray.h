#pragma once

#include <vector>

namespace Tovra {
namespace Component {

class TypeBase;
typedef TypeBase* (*TypeFactory)();

// One registry entry: how to create a value of a type id, and which type it derives from.
struct TypeConstructorRec {
    TypeFactory factory;
    int typeId;
    int parentTypeId;  // -1 for a direct child of TypeBase
};

// The process-wide registry of value types, sorted by type id (signed), searched by bisection.
class TypeConstructorArray {
public:
    static TypeConstructorArray& Instance();

    // Inserts at the bisection position of the id (an equal id goes in front of the one found); answers
    // the index. Ids are not refused twice: several types of other modules share one id.
    int Add(TypeFactory factory, int typeId, int parentTypeId);
    int IndexOf(int typeId) const;
    const TypeConstructorRec* Find(int typeId) const;
    int GetCount() const { return static_cast<int>(records.size()); }
    const TypeConstructorRec& GetAt(int index) const { return records[index]; }

private:
    TypeConstructorArray() = default;
    bool Search(int typeId, int& index) const;

    std::vector<TypeConstructorRec> records;
};

}  // namespace Component
}  // namespace Tovra
