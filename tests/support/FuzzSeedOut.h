#pragma once
// Tests that build an input worth giving a fuzz target write it as a seed when the environment
// names a folder (VL_FUZZ_SEEDS_DIR=tests/fuzz/corpus): <folder>/<target>/<name>. Otherwise nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

// bytes: any contiguous container of bytes (std::vector<uint8_t>, std::string).
template <class Bytes>
bool WriteFuzzSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
    const char* folder = std::getenv("VL_FUZZ_SEEDS_DIR");
    if (folder == nullptr || *folder == 0) {
        return false;
    }
    const std::filesystem::path dir = std::filesystem::path(folder) / target;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() * sizeof(bytes[0])));
    return bool(out);
}

}  // namespace TestSupport
