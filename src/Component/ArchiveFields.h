#pragma once

#include <cstdint>

namespace Tovra {
namespace BasicType {
class String;
class WideString;
}  // namespace BasicType
namespace FileIO {
class Archive;
}  // namespace FileIO

namespace Component {

// Little-endian field access on an archive, shared by the value types, property groups and links.
// Each reader answers false when the archive did not deliver every byte.
namespace ArchiveFields {

bool ReadBytes(FileIO::Archive& ar, void* data, int count);
void WriteBytes(FileIO::Archive& ar, const void* data, int count);

bool ReadU8(FileIO::Archive& ar, uint8_t& value);
bool ReadU16(FileIO::Archive& ar, uint16_t& value);
bool ReadI32(FileIO::Archive& ar, int32_t& value);
bool ReadU64(FileIO::Archive& ar, uint64_t& value);
void WriteU8(FileIO::Archive& ar, uint8_t value);
void WriteU16(FileIO::Archive& ar, uint16_t value);
void WriteI32(FileIO::Archive& ar, int32_t value);
void WriteU64(FileIO::Archive& ar, uint64_t value);

// The archive's text form: int32 length n, the n bytes and a terminating zero.
void WriteText(FileIO::Archive& ar, const char* text);
// The wide form: int32 length n in code units, then n + 1 UTF-16 units, the last being 0.
void WriteWideText(FileIO::Archive& ar, const BasicType::WideString& text);

// Reads and drops count bytes; false when the archive ran short or count is negative.
bool Skip(FileIO::Archive& ar, int32_t count);

// The id offset that loads with fresh ids add to every stored id (0 for a plain load).
uint64_t GetIdOffset(const FileIO::Archive& ar);

}  // namespace ArchiveFields
}  // namespace Component
}  // namespace Tovra
