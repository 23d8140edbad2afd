#pragma once
// The byte-stream interface that archives and loaders read and write through.
#include <cstdint>

namespace Tovra {
namespace BasicType {
class String;
}
namespace FileIO {

class Path;

class FileBase {
public:
    virtual int64_t Tell() { return 0; }
    virtual int64_t SeekToEnd() { return 0; }
    virtual void Rewind() {}
    // whence: 0 from the start, 1 from the current position, 2 from the end.
    virtual int64_t Seek(int64_t offset, int whence);
    virtual int64_t GetSize() { return 0; }
    // Returns the number of bytes delivered.
    virtual int32_t Read(void* buffer, int32_t count);
    virtual void Write(const void* data, int32_t count);
    virtual void Flush() {}
    virtual void Close() {}
    virtual BasicType::String GetName() const;
    virtual const Path& GetPath() const;
    virtual ~FileBase() = default;
    // True once a write did not reach the operating system in full.
    virtual bool HasWriteError() const { return false; }
};

// Clamps position rules shared by the memory-backed files: whence 0 from the
// start, 2 counting back from the end, anything else relative; then 0..size.
int64_t SeekWithin(int64_t position, int64_t size, int64_t offset, int whence);

}  // namespace FileIO
}  // namespace Tovra
