/*
 * Lets many holders share one default material and stores it in archives as the bytes of a freshly
 * made one. WriteRecord emits those bytes and SkipRecord recognises them, so a loader can tell
 * that Acquire's material will do. The state they share, including the last archive path, sits in
 * one table with one mutex.
 */
#include "Resource/Material/DefaultMaterialShare.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "Resource/Material/MaterialFile.h"
#include "foundation/Archive.h"
#include "foundation/File.h"
#include "foundation/FileBase.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "render/Context.h"

namespace Tovra {
namespace Resource {
namespace DefaultMaterialShare {

namespace {

// The weak pointers let the material and the path die with their last holder. liveCount covers
// materials made by Acquire and not yet deleted; it can be 2 when holders of one context's
// material outlive the switch to another.
struct SharedDefaultTable {
    std::mutex lock;
    std::weak_ptr<MaterialFile> material;
    int liveCount = 0;
    std::vector<unsigned char> record;
    std::weak_ptr<const FileIO::Path> archivePath;
};

SharedDefaultTable& TableOfSharedDefaults() {
    static SharedDefaultTable* table = new SharedDefaultTable;  // holders may outlive static destruction
    return *table;
}

// Made once: a fresh material's record does not change while the program runs.
const std::vector<unsigned char>& FreshRecord() {
    SharedDefaultTable& table = TableOfSharedDefaults();
    std::lock_guard<std::mutex> hold(table.lock);
    // An empty record means not made yet. It is built under the lock, and std::mutex is not
    // recursive, so neither making nor saving a MaterialFile may call back into this table. Once
    // filled, the vector stays unchanged, which lets callers read it after the lock is released.
    if (table.record.empty()) {
        MaterialFile fresh;
        FileIO::MemFile memory;
        {
            FileIO::Archive ar(&memory);
            fresh.Save(ar);
        }
        const int64_t size = memory.GetSize();
        table.record.resize(static_cast<size_t>(size));
        memory.Rewind();
        memory.Read(table.record.data(), static_cast<int32_t>(size));
    }
    return table.record;
}

// Deleter for Acquire's materials; the lock is released before the destructor runs.
void DeleteSharedDefault(MaterialFile* material) {
    SharedDefaultTable& table = TableOfSharedDefaults();
    {
        std::lock_guard<std::mutex> hold(table.lock);
        --table.liveCount;
    }
    delete material;
}

// Only a file that can go back is looked at ahead (some test and fuzz streams cannot). Disk and
// memory files can; others are tried, which costs two seeks.
bool CanGoBack(FileIO::FileBase& file, int64_t position) {
    if (dynamic_cast<FileIO::File*>(&file) != nullptr || dynamic_cast<FileIO::MemFile*>(&file) != nullptr)
        return true;
    return file.Seek(position + 1, 0) == position + 1 && file.Seek(position, 0) == position &&
           file.Tell() == position;
}

bool SamePath(const FileIO::Path& a, const FileIO::Path& b) {
    return a.GetBase() == b.GetBase() && a.GetAlias() == b.GetAlias() &&
           a.GetRegisteredName() == b.GetRegisteredName() &&
           std::strcmp(a.GetRelative().GetText(), b.GetRelative().GetText()) == 0;
}

}  // namespace

std::shared_ptr<MaterialFile> Acquire() {
    SharedDefaultTable& table = TableOfSharedDefaults();
    {
        std::lock_guard<std::mutex> hold(table.lock);
        std::shared_ptr<MaterialFile> shared = table.material.lock();
        // A material is bound to the context current when it was made.
        if (shared && shared->material.GetContext() == Context::Context::GetCurrent())
            return shared;
    }
    // Made without the lock. It takes the table's place even if a material of another context is
    // still held; that one lives on with its holders but is not handed out again.
    std::shared_ptr<MaterialFile> made(new MaterialFile(), &DeleteSharedDefault);
    std::lock_guard<std::mutex> hold(table.lock);
    ++table.liveCount;
    table.material = made;
    return made;
}

void WriteRecord(FileIO::Archive& ar) {
    const std::vector<unsigned char>& record = FreshRecord();
    ar.Write(record.data(), static_cast<int32_t>(record.size()));
}

bool SkipRecord(FileIO::Archive& ar) {
    FileIO::FileBase* file = ar.GetFile();
    if (file == nullptr || ar.GetIdOffset() != 0)
        return false;
    const std::vector<unsigned char>& record = FreshRecord();
    const int32_t size = static_cast<int32_t>(record.size());
    // With a 300-byte record and 200 bytes left there can be no match, so nothing is read.
    if (ar.GetBytesLeft() < size)
        return false;
    // Looked at through the file, so that the archive counts only what it finally reads.
    const int64_t position = file->Tell();
    if (!CanGoBack(*file, position))
        return false;
    std::vector<unsigned char> next(record.size());
    const bool same = file->Read(next.data(), size) == size && next == record;
    // Goes back after a mismatch too, so that the caller can load the record the ordinary way from
    // the same place.
    file->Seek(position, 0);
    return same && ar.Read(next.data(), size) == size;
}

// Consecutive calls with an equal path share one copy while a holder keeps it alive; a different
// path replaces it.
std::shared_ptr<const FileIO::Path> ArchivePath(FileIO::Archive& ar) {
    const FileIO::Path current = ar.GetPath();
    SharedDefaultTable& table = TableOfSharedDefaults();
    std::lock_guard<std::mutex> hold(table.lock);
    std::shared_ptr<const FileIO::Path> last = table.archivePath.lock();
    if (last && SamePath(*last, current))
        return last;
    last = std::make_shared<const FileIO::Path>(current);
    table.archivePath = last;
    return last;
}

int GetLiveCount() {
    SharedDefaultTable& table = TableOfSharedDefaults();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.liveCount;
}

}  // namespace DefaultMaterialShare
}  // namespace Resource
}  // namespace Tovra
