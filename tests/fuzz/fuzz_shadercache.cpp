// Fuzz target: one translated-shader cache entry as read from the cache folder. The request key
// is the one the entry itself names (so seeds stay reachable whatever the translator's version);
// the bytes go to that key's file and are read back through the cache. What reads back is
// stored again and must give the same file, byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzScratchFile.h"
#include "platform/gpu/ShaderCache.h"

namespace {

constexpr size_t kHeaderBytes = 40;
constexpr size_t kKeyLengthAt = 12;

std::string ShaderCacheFuzzRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tovra::Gpu;
    static const bool folderSet = [] {
        const std::string folder = FuzzScratchFile::Root() + "/cache";
        std::filesystem::create_directories(folder);
        ShaderCache::SetFolder(folder);
        return true;
    }();
    (void)folderSet;
    // The key the header names, as far as the input holds it.
    std::string key = "fuzz";
    if (size >= kHeaderBytes) {
        uint32_t keyLength = 0;
        std::memcpy(&keyLength, data + kKeyLengthAt, sizeof keyLength);
        const size_t available = size - kHeaderBytes;
        key.assign(reinterpret_cast<const char*>(data + kHeaderBytes),
                   keyLength < available ? keyLength : available);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string path = ShaderCache::EntryPath(key);
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            std::abort();
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) != 0 || !written)
            std::abort();
    }
    // A refused entry leaves the caller's values as they were.
    std::string messages = "untouched";
    std::vector<uint8_t> code(1, 0x5a);
    const bool read = ShaderCache::Load(key, &messages, &code);
    if (!read && (messages != "untouched" || code.size() != 1 || code[0] != 0x5a))
        std::abort();
    if (read) {
        ShaderCache::Store(key, messages, code);
        if (ShaderCacheFuzzRead(path) != input)
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
