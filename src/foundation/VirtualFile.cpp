/*
 * Routes file calls to one of two kinds of stream: one holding a FILE* (a disk file or an archive
 * entry), or one pointing at a package's entry and keeping its own position. Open chooses the kind
 * by walking the package list, with the disk slotted in by priority. The other calls branch on
 * which pointer is set, and for a FILE* they ask VirtualDirectory::OpenFile first and fall back to
 * plain stdio. Package streams point into the package list, so they must not be read or sought
 * after RemoveAllPackages.
 */
#include "foundation/VirtualFile.h"

#include <cstring>

#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "foundation/VirtualDirectory.h"

namespace Tovra {
namespace FileIO {

namespace {

// Kept in the order of AddPackage, which is also the search order; nothing here sorts by priority.
std::vector<std::unique_ptr<VirtualFile>>& Packages() {
    static std::vector<std::unique_ptr<VirtualFile>> packages;
    return packages;
}

int Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Folds only ASCII letters; other bytes must match exactly. A shorter b stops the loop at its
// terminator, so neither text is read past its end.
bool SameIgnoringCase(const char* a, const char* b) {
    while (*a && Lower(static_cast<unsigned char>(*a)) == Lower(static_cast<unsigned char>(*b))) {
        ++a;
        ++b;
    }
    return *a == 0 && *b == 0;
}

// Takes over the FILE*, and passes a failed open on as null.
VirtualFileStream* WrapFile(FILE* file) {
    if (!file) {
        return nullptr;
    }
    VirtualFileStream* stream = new VirtualFileStream;
    stream->file = file;
    return stream;
}

}  // namespace

// The package owns packageFile from here on, and the destructor closes it. With a null file the
// entries can be found, but ReadEntry gives 0.
VirtualFile::VirtualFile(const char* packageName, FILE* packageFile, int32_t packagePriority,
                         uint32_t packageKey)
    : name(packageName), file(packageFile), priority(packagePriority), key(packageKey) {}

VirtualFile::~VirtualFile() {
    if (file) {
        fclose(file);
    }
}

void VirtualFile::AddPackage(std::unique_ptr<VirtualFile> package) {
    Packages().push_back(std::move(package));
}

void VirtualFile::RemoveAllPackages() {
    Packages().clear();
}

// Records are allocated one by one so that their addresses hold while the list grows; streams keep
// those pointers. Duplicate names are not refused: Open takes the one added first.
void VirtualFile::AddEntry(const char* entryName, int32_t offset, uint64_t size) {
    std::unique_ptr<VirtualFileRecord> record(new VirtualFileRecord);
    record->name = BasicType::String(entryName);
    record->offset = offset;
    record->size = size;
    record->package = this;
    entries.push_back(std::move(record));
}

int32_t& VirtualFile::DiskPriority() {
    static int32_t priority = 0;
    return priority;
}

VirtualFileStream* VirtualFile::Open(const char* path, const char* mode) {
    if (!path || !mode) {
        return nullptr;
    }
    // Any other mode, "r+b" included, goes straight to the disk and never looks at the packages.
    bool reading = !strcmp(mode, "rb") || !strcmp(mode, "rt") || !strcmp(mode, "r");
    if (!reading) {
        return WrapFile(Os::OpenFile(path, mode));
    }
    bool diskTried = false;
    BasicType::String wanted = Path::NormalizeSeparators(path);
    for (auto& package : Packages()) {
        // The disk gets its one turn just before the first package whose priority is not below
        // DiskPriority. With disk priority 0 and packages of -1 and 5 in that order, the search
        // goes package -1, disk, package 5.
        if (!diskTried && package->priority >= DiskPriority()) {
            diskTried = true;
            if (FILE* f = Os::OpenFile(path, mode)) {
                return WrapFile(f);
            }
        }
        for (auto& entry : package->entries) {
            BasicType::String entryName = Path::NormalizeSeparators(entry->name.GetText());
            if (SameIgnoringCase(entryName.GetText(), wanted.GetText())) {
                VirtualFileStream* stream = new VirtualFileStream;
                stream->entry = entry.get();
                return stream;
            }
        }
    }
    if (diskTried) {
        return nullptr;
    }
    // No package claimed a place after the disk, or there are none, so the disk follows them all
    // and the archive entries come last.
    if (FILE* f = Os::OpenFile(path, mode)) {
        return WrapFile(f);
    }
    return WrapFile(VirtualDirectory::OpenEntry(path, mode));
}

// Closing null succeeds. A package stream owns no FILE*, so only the stream object goes and the
// package's file stays open.
int VirtualFile::Close(VirtualFileStream* stream) {
    if (!stream) {
        return 0;
    }
    int result = 0;
    if (stream->file) {
        result = VirtualDirectory::OpenFile::CloseFile(stream->file);
        if (result == -1) {
            result = fclose(stream->file);
        }
    }
    delete stream;
    return result;
}

// Returns elements, not bytes. The -1 from OpenFile::Read marks a stream that is no archive entry,
// which is then read directly.
size_t VirtualFile::Read(void* buffer, size_t size, size_t count, VirtualFileStream* stream) {
    if (!stream) {
        return 0;
    }
    if (stream->file) {
        long n = VirtualDirectory::OpenFile::Read(buffer, size, count, stream->file);
        if (n == -1) {
            // Files are used on the UI thread only: no stream lock per read.
            return fread_unlocked(buffer, size, count, stream->file);
        }
        return static_cast<size_t>(n);
    }
    if (stream->entry) {
        return stream->entry->package->ReadEntry(buffer, size, count, stream);
    }
    return 0;
}

// All entries of a package share its one FILE*, so the place is sought anew for each read from the
// stream's own position. That position then advances by the whole elements read.
size_t VirtualFile::ReadEntry(void* buffer, size_t size, size_t count, VirtualFileStream* stream) {
    if (size == 0 || !file) {
        return 0;
    }
    VirtualFileRecord* entry = stream->entry;
    int64_t remaining = static_cast<int64_t>(entry->size) - stream->position;
    // Seek does not confine a package stream to its entry, so a position before the start or past
    // the end has to be caught here.
    if (remaining <= 0 || stream->position < 0) {
        return 0;
    }
    // Only whole elements that end inside the entry are read.
    size_t fit = static_cast<size_t>(remaining) / size;
    if (count > fit) {
        count = fit;
    }
    if (count == 0 || fseeko(file, static_cast<off_t>(entry->offset + stream->position), SEEK_SET) != 0) {
        return 0;
    }
    size_t n = fread(buffer, size, count, file);
    size_t bytes = n * size;
    if (key != 0) {
        unsigned char keyBytes[4];
        memcpy(keyBytes, &key, 4);
        unsigned char* p = static_cast<unsigned char*>(buffer);
        for (size_t i = 0; i < bytes; ++i) {
            // The key byte depends on the position inside the entry, not on the place in the
            // buffer, so the result is the same however reads are split. A read starting at
            // position 6 begins with keyBytes[2].
            p[i] ^= keyBytes[(stream->position + static_cast<int64_t>(i)) % 4];
        }
    }
    stream->position += static_cast<int64_t>(bytes);
    return n;
}

int VirtualFile::Seek(VirtualFileStream* stream, int32_t offset, int whence) {
    if (!stream) {
        return -1;
    }
    if (stream->file) {
        int result = VirtualDirectory::OpenFile::SeekFile(stream->file, offset, whence);
        // SeekFile gives -1 for an unknown stream and for a bad whence alike. Only the unknown
        // stream may go to plain fseeko, which would ignore an entry's bounds.
        if (result == -1 && !VirtualDirectory::OpenFile::IsOpenEntry(stream->file)) {
            return fseeko(stream->file, offset, whence);
        }
        return result;
    }
    if (stream->entry) {
        int64_t size = static_cast<int64_t>(stream->entry->size);
        if (whence == 0) {
            stream->position = offset;
        } else if (whence == 1) {
            stream->position += offset;
        } else {
            stream->position = size - offset;
        }
        return static_cast<int>(stream->position);
    }
    return -1;
}

// For archive and package entries the position counts from the entry's first byte, for disk files
// from the start of the file. On failure position is left as it was.
int VirtualFile::GetPos(VirtualFileStream* stream, int64_t& position) {
    if (!stream) {
        return -1;
    }
    if (stream->file) {
        if (VirtualDirectory::OpenFile::GetPos(stream->file, position)) {
            return 0;
        }
        off_t pos = ftello(stream->file);
        if (pos < 0) {
            return -1;
        }
        position = pos;
        return 0;
    }
    position = stream->position;
    return 0;
}

int32_t VirtualFile::Tell(VirtualFileStream* stream) {
    // Stays 0 when GetPos fails, so a null stream reports 0.
    int64_t position = 0;
    GetPos(stream, position);
    return static_cast<int32_t>(position);
}

}  // namespace FileIO
}  // namespace Tovra
