#pragma once
// The framings shared by the converted-model files (".ffbx", ".fmesh", ".fani"
// and the model block of ".fmat"): checked versions, plain arrays, owned lists
// and text lists. Every count is checked against the bytes left in the file
// before anything is allocated, and every reader answers false at the first
// field it cannot read, so a caller never goes on from the middle of a record.
#include <cstdint>

#include "foundation/Archive.h"
#include "foundation/Array.h"
#include "foundation/InstanceArray.h"
#include "foundation/String.h"

namespace Tovra {
namespace Resource {
namespace ModelRecordIO {

using FileIO::Archive;
using StringList = DataCollection::Array<BasicType::String, const BasicType::String&>;

// Reads an i32 (or u16) version and checks it against the reader's; a newer
// one keeps the archive's message and logs it once.
bool ReadVersion(Archive& ar, int32_t& version, int current, int line, const char* source);
bool ReadVersion16(Archive& ar, uint16_t& version, int current, int line, const char* source);

// Bytes still to read in the archive's file.
int64_t BytesLeft(Archive& ar);
// count elements of elementSize bytes each fit in what is left of the file.
bool Fits(Archive& ar, int32_t count, int64_t elementSize);

bool ReadBytes(Archive& ar, void* data, int64_t count);
void WriteBytes(Archive& ar, const void* data, int64_t count);
bool ReadI32(Archive& ar, int32_t& value);
bool ReadU8(Archive& ar, uint8_t& value);
bool ReadF32(Archive& ar, float& value);

// Owned-list head: the u16 list version, then (unless it is 0) the count. The
// count is refused when its present flags alone would not fit.
bool ReadListHead(Archive& ar, int32_t& count);
void WriteListHead(Archive& ar, int32_t count);
// Plain-array head: the u16 (ignored) and a count of elementSize-byte elements that fits.
bool ReadArrayHead(Archive& ar, int32_t& count, int64_t elementSize);
void WriteArrayHead(Archive& ar, int32_t count);

bool ReadText(Archive& ar, BasicType::String& text);
void WriteText(Archive& ar, const BasicType::String& text);
bool ReadStringList(Archive& ar, StringList& list);
void WriteStringList(Archive& ar, const StringList& list);

// A plain array whose elements are stored exactly as they lie in memory.
template <class T>
bool ReadPlainArray(Archive& ar, DataCollection::Array<T, const T&>& values) {
    int32_t count = 0;
    values.Clear();
    if (!ReadArrayHead(ar, count, sizeof(T)))
        return false;
    values.SetCount(count);
    if (ReadBytes(ar, values.GetData(), static_cast<int64_t>(sizeof(T)) * count))
        return true;
    values.Clear();
    return false;
}

template <class T>
void WritePlainArray(Archive& ar, const DataCollection::Array<T, const T&>& values) {
    WriteArrayHead(ar, values.GetCount());
    WriteBytes(ar, values.GetData(), static_cast<int64_t>(sizeof(T)) * values.GetCount());
}

// An owned list of T records, each read by load(entry, ar). Present flag 0
// keeps an empty slot unless dropEmpty; an entry that fails is discarded and
// ends the list.
template <class T, class LoadEntry>
bool ReadOwnedListWith(Archive& ar, DataCollection::InstanceArray<T*>& list, bool dropEmpty, LoadEntry load) {
    list.Clear();
    int32_t count = 0;
    if (!ReadListHead(ar, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present = 0;
        if (!ReadI32(ar, present))
            return false;
        if (present == 0) {
            if (!dropEmpty)
                list.Add(nullptr);
            continue;
        }
        T* entry = new T();
        if (!load(*entry, ar)) {
            delete entry;
            return false;
        }
        list.Add(entry);
    }
    return true;
}

template <class T>
bool ReadOwnedList(Archive& ar, DataCollection::InstanceArray<T*>& list, bool dropEmpty = false) {
    return ReadOwnedListWith(ar, list, dropEmpty, [](T& entry, Archive& in) { return entry.Load(in); });
}

template <class T>
void WriteOwnedList(Archive& ar, const DataCollection::InstanceArray<T*>& list) {
    WriteListHead(ar, list.GetCount());
    for (int i = 0; i < list.GetCount(); ++i) {
        T* entry = list[i];
        ar.WriteInt32(entry ? 1 : 0);
        if (entry)
            entry->Save(ar);
    }
}

}  // namespace ModelRecordIO
}  // namespace Resource
}  // namespace Tovra
