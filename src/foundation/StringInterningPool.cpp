/*
 * Hands out one lasting pointer per distinct text: Intern searches the sorted pool first and adds
 * a record only when the text is not there yet.
 */
#include "foundation/StringInterningPool.h"

namespace Tovra {
namespace BasicType {

StringInterningPoolRecord::~StringInterningPoolRecord() {}

StringInterningPool* StringInterningPool::Instance() {
    static StringInterningPool pool;
    return &pool;
}

const char* StringInterningPool::Intern(const char* source) {
    if (!source || source[0] == 0)
        return nullptr;
    int index = 0;
    if (count > 0) {
        StringInterningPoolRecord* record = nullptr;
        if (Search(source, 0, count - 1, index, record))
            return record->text.GetText();
    }
    auto* record = new StringInterningPoolRecord(source);
    // For an empty pool no search runs and index stays 0, so the first record is appended.
    if (index >= count) {
        Array::Add(record);
    } else {
        InsertAt(index, record);
    }
    return record->text.GetText();
}

}  // namespace BasicType
}  // namespace Tovra
