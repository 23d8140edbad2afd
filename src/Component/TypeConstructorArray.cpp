/*
 * Keeps a single vector of type records ordered by id, so that a factory is found by bisection and
 * not by a scan. Add and the lookups share Search, whose index is the place of a hit or, on a
 * miss, the place where the id has to go. That double meaning is what keeps the vector sorted.
 */
#include "Component/TypeConstructorArray.h"

namespace Tovra {
namespace Component {

TypeConstructorArray& TypeConstructorArray::Instance() {
    static TypeConstructorArray instance;
    return instance;
}

// Bisection as the engine's sorted arrays do it: a hit reports the element met first, a miss reports
// the insertion position.
bool TypeConstructorArray::Search(int typeId, int& index) const {
    int lo = 0;
    int hi = static_cast<int>(records.size()) - 1;
    if (hi < 0) {
        index = 0;
        return false;
    }
    while (lo != hi) {
        const int mid = (lo + hi) / 2;
        const int key = records[mid].typeId;
        if (key == typeId) {
            index = mid;
            return true;
        }
        if (key < typeId) {
            // mid lies below hi here, so mid + 1 cannot pass hi and the loop still ends with lo
            // equal to hi.
            lo = mid + 1;
        } else if (mid == lo) {
            index = mid;
            return false;
        } else {
            hi = mid;
        }
    }
    const int key = records[lo].typeId;
    if (key == typeId) {
        index = lo;
        return true;
    }
    // With ids 1, 3 and 13, a search for 4 stops at 13 and gives 2; a search for 20 gives 3, the
    // end of the vector.
    index = key < typeId ? hi + 1 : hi;
    return false;
}

int TypeConstructorArray::Add(TypeFactory factory, int typeId, int parentTypeId) {
    int index = 0;
    Search(typeId, index);
    records.insert(records.begin() + index, TypeConstructorRec{factory, typeId, parentTypeId});
    return index;
}

int TypeConstructorArray::IndexOf(int typeId) const {
    int index = 0;
    return Search(typeId, index) ? index : -1;
}

const TypeConstructorRec* TypeConstructorArray::Find(int typeId) const {
    const int index = IndexOf(typeId);
    // The pointer leads into the vector, so use it only until the next Add, which may move the
    // records.
    return index < 0 ? nullptr : &records[index];
}

}  // namespace Component
}  // namespace Tovra
