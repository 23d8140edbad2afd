#pragma once
// A growable in-memory file: libjpeg's backing store when an image needs more working memory
// than it may keep in its own pools.
#include <cstdint>
#include <memory>

namespace Tovra {
namespace TexImage {

class CTempFile {
public:
    static constexpr int kGrowth = 262144;

    CTempFile();
    virtual ~CTempFile();

    // Writes n bytes at the position, growing the buffer in whole 256 KiB steps; returns the
    // count taken (0 when the buffer cannot grow that far).
    int Write(const void* bytes, int n);

    int GetCapacity() const { return capacity; }
    int GetLength() const { return length; }
    int GetPosition() const { return position; }
    void SetPosition(int p) { position = p; }
    const uint8_t* GetBuffer() const { return buffer.get(); }

private:
    std::unique_ptr<uint8_t[]> buffer;
    int capacity = 0;
    int length = 0;
    int position = 0;
};

}  // namespace TexImage
}  // namespace Tovra
