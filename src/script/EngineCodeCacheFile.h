#pragma once
// The file that keeps the engine's Python class texts compiled between runs: for one Python
// (its version and byte-code magic), each text beside its marshalled code object, the whole
// checked by a checksum. Reading only parses and checks; it never runs anything.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovra {
namespace Script {
namespace EngineCodeCacheFile {

struct Entry {
    std::string text;  // the source text, compared whole before its code is used
    std::string code;  // the code object as marshal writes it
};

enum class ReadResult { Read, Damaged, OtherPython };

// Far above the engine's texts (a few hundred KiB compiled); a larger file is damaged.
constexpr size_t kMaxFileBytes = 16u << 20;

// The entries of a file written for pythonTag. Damaged: truncated, a length past the end, a
// wrong magic or checksum (why says which); OtherPython: written by another Python (why names it).
ReadResult Parse(const uint8_t* data, size_t size, const std::string& pythonTag, std::vector<Entry>* entries,
                 std::string* why);
// The bytes of a file holding the entries for pythonTag.
std::string Build(const std::vector<Entry>& entries, const std::string& pythonTag);

}  // namespace EngineCodeCacheFile
}  // namespace Script
}  // namespace Tovra
