#pragma once
// The virtual file layer under File: a read is served by a registered package,
// the disk, or an archive entry of the project; writes always go to the disk.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/String.h"

namespace Tovra {
namespace FileIO {

class VirtualFile;

struct VirtualFileRecord {
    BasicType::String name;
    int32_t offset = 0;  // first byte inside the package file
    uint64_t size = 0;
    VirtualFile* package = nullptr;
};

struct VirtualFileStream {
    FILE* file = nullptr;                // disk file or archive entry
    VirtualFileRecord* entry = nullptr;  // package entry
    int64_t position = 0;                // read position inside a package entry
};

class VirtualFile {
public:
    VirtualFile(const char* name, FILE* file, int32_t priority, uint32_t key);
    ~VirtualFile();

    // Takes the package (with its open file and its entries) into the list.
    static void AddPackage(std::unique_ptr<VirtualFile> package);
    static void RemoveAllPackages();
    void AddEntry(const char* name, int32_t offset, uint64_t size);
    static int32_t& DiskPriority();

    static VirtualFileStream* Open(const char* path, const char* mode);
    static int Close(VirtualFileStream* stream);
    static size_t Read(void* buffer, size_t size, size_t count, VirtualFileStream* stream);
    static int Seek(VirtualFileStream* stream, int32_t offset, int whence);
    static int GetPos(VirtualFileStream* stream, int64_t& position);
    static int32_t Tell(VirtualFileStream* stream);

private:
    size_t ReadEntry(void* buffer, size_t size, size_t count, VirtualFileStream* stream);

    BasicType::String name;
    FILE* file = nullptr;
    std::vector<std::unique_ptr<VirtualFileRecord>> entries;
    int32_t priority = 0;
    uint32_t key = 0;  // 0: stored plainly
};

}  // namespace FileIO
}  // namespace Tovra
