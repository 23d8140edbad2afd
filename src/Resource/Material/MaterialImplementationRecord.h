#pragma once
// The imported-model material description that may follow a material's
// properties in a ".fmat" file. The material file does not interpret it: it
// walks the record's structure (versions, texts, owned lists) to find where it
// ends, keeps its bytes, and writes them back unchanged.
#include <cstdint>
#include <vector>

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Resource {

class MaterialImplementationRecord {
public:
    // False when the archive runs short, a length is impossible or a version is
    // newer than this engine reads; the record then holds nothing.
    bool Load(FileIO::Archive& ar);
    void Save(FileIO::Archive& ar) const;

    const std::vector<uint8_t>& GetBytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

}  // namespace Resource
}  // namespace Tovra
