#pragma once
// A file opened by Path through the virtual file layer (packages, disk, or an
// archive entry of the project).
#include "foundation/FileBase.h"
#include "foundation/Path.h"

namespace Tovra {
namespace FileIO {

struct VirtualFileStream;

class File : public FileBase {
public:
    // Flag bits: low two bits 0 "r", 1 "w"; 0x8000 adds "b"; 0x2000 adds "+".
    enum : unsigned { kRead = 0x0, kWrite = 0x1, kBinary = 0x8000, kUpdate = 0x2000, kSaving = 0x1000 };

    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int64_t Tell() override;
    int64_t SeekToEnd() override;
    void Rewind() override;
    int64_t Seek(int64_t offset, int whence) override;
    int64_t GetSize() override;
    int32_t Read(void* buffer, int32_t count) override;
    void Write(const void* data, int32_t count) override;
    void Flush() override;
    void Close() override;
    BasicType::String GetName() const override;
    const Path& GetPath() const override { return path; }
    bool HasWriteError() const override { return writeError; }

    virtual bool Open(const Path& path, unsigned flags);
    bool IsOpen() const { return stream != nullptr; }
    // Closes and tells whether everything written reached the operating system.
    bool CloseChecked();

    // The fopen mode text for the flags ("rb", "wb", "w+", "rb+", ...).
    static BasicType::String ModeFromFlags(unsigned flags);

protected:
    Path path;
    VirtualFileStream* stream = nullptr;  // owned
    bool writeError = false;
};

}  // namespace FileIO
}  // namespace Tovra
