// Open archive entries: a FILE* on the physical archive (or on the inflated
// bytes of a deflated entry) whose reads and seeks stay inside the entry.
#include <cstring>

#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"
#include "foundation/VirtualDirectory.h"
#include "foundation/ZipIndex.h"

namespace Tovra {
namespace FileIO {

namespace {

// Owns the records of the entries now open, in the order they were opened. The list is built at
// first use, so it does not depend on the start-up order of other statics.
std::vector<std::unique_ptr<VirtualDirectory::OpenFile>>& OpenEntries() {
    static std::vector<std::unique_ptr<VirtualDirectory::OpenFile>> entries;
    return entries;
}

// Looks a stream up by its pointer; index is written only on a hit. Null means the stream did not
// come from OpenEntry.
VirtualDirectory::OpenFile* FindOpen(FILE* file, size_t* index = nullptr) {
    auto& list = OpenEntries();
    if (list.empty()) {
        return nullptr;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->file == file) {
            if (index) {
                *index = i;
            }
            return list[i].get();
        }
    }
    return nullptr;
}

}  // namespace

// Every open gets a FILE* of its own, so two opens of one entry keep separate positions. Only a
// stream that opened completely reaches the list.
FILE* VirtualDirectory::OpenEntry(const char* osPath, const char* mode) {
    Path p(osPath);
    VirtualDirectory* folder = FindDirectory(p);
    if (!folder) {
        return nullptr;
    }
    int index = folder->IndexOfFile(p);
    if (index < 0) {
        return p.Compare(folder->path) ? folder->OpenSelf(mode) : nullptr;
    }
    FileInfo* info = folder->files[index].get();
    FILE* file = Os::OpenRegular(folder->windowsPath.c_str(), mode);
    if (!file) {
        return nullptr;
    }
    std::unique_ptr<OpenFile> record(new OpenFile);
    record->info = info;
    if (info->method == 8) {
        // Served from memory through the same calls as a stored entry.
        bool ok = InflateZipEntry(file, info->start, info->end - info->start, info->size, info->crc,
                                  record->inflated);
        // The archive is needed only while inflating; from here on the bytes in the record back
        // the stream.
        fclose(file);
        if (!ok) {
            LogFileProblem("Archive entry %s could not be inflated", osPath);
            return nullptr;
        }
        if (record->inflated.empty()) {
            record->inflated.push_back(0);  // fmemopen needs a buffer; the range stays empty
        }
        file = fmemopen(record->inflated.data(), record->inflated.size(), "rb");
        if (!file) {
            return nullptr;
        }
        record->start = 0;
        // The range ends at the entry's size, not the buffer's length: an empty entry has a buffer
        // of one byte but the range 0 to 0, so Read gives nothing.
        record->end = info->size;
    } else {
        record->start = info->start;
        record->end = info->end;
        // For a stored entry the range is in archive offsets, and the first Read must find the
        // stream at the entry's first byte.
        if (fseeko(file, static_cast<off_t>(record->start), SEEK_SET) != 0) {
            fclose(file);
            return nullptr;
        }
    }
    record->file = file;
    OpenEntries().push_back(std::move(record));
    return file;
}

// A stream that is not in the list is left open and gives -1.
int VirtualDirectory::OpenFile::CloseFile(FILE* file) {
    size_t index = 0;
    if (!FindOpen(file, &index)) {
        return -1;
    }
    // The stream is closed before its record goes, because a memory stream still uses the record's
    // buffer.
    int result = fclose(file);
    OpenEntries().erase(OpenEntries().begin() + static_cast<long>(index));
    return result;
}

bool VirtualDirectory::OpenFile::IsOpenEntry(FILE* file) {
    return FindOpen(file) != nullptr;
}

int VirtualDirectory::OpenFile::GetOpenCount() {
    return static_cast<int>(OpenEntries().size());
}

// Turns the request into an absolute target and checks it before moving. For an entry at 100 to
// 150, offset 10 from the start goes to 110 and offset -10 from the end to 140; offset 60 from the
// start gives 160, returns 1 and leaves the position alone. The end itself is allowed.
int VirtualDirectory::OpenFile::SeekFile(FILE* file, int32_t offset, int whence) {
    OpenFile* record = FindOpen(file);
    if (!record || whence < 0 || whence > 2) {
        return -1;
    }
    int64_t target = offset;
    if (whence == 0) {
        target += record->start;
    } else if (whence == 1) {
        target += static_cast<int64_t>(ftello(file));
    } else {
        target += record->end;
    }
    if (target < record->start || target > record->end) {
        return 1;
    }
    return fseeko(file, static_cast<off_t>(target), SEEK_SET) == 0 ? 0 : 1;
}

long VirtualDirectory::OpenFile::Read(void* buffer, size_t size, size_t count, FILE* file) {
    OpenFile* record = FindOpen(file);
    if (!record) {
        return -1;
    }
    if (size == 0) {
        return 0;
    }
    int64_t position = static_cast<int64_t>(ftello(file));
    int64_t remaining = record->end - position;
    if (remaining <= 0) {
        return 0;
    }
    // Rounds down to whole elements: with 10 bytes left and elements of 4, a count of 5 becomes 2.
    size_t fit = static_cast<size_t>(remaining) / size;
    if (count > fit) {
        count = fit;
    }
    return static_cast<long>(fread(buffer, size, count, file));
}

bool VirtualDirectory::OpenFile::GetPos(FILE* file, int64_t& position) {
    OpenFile* record = FindOpen(file);
    if (!record) {
        return false;
    }
    position = static_cast<int64_t>(ftello(file)) - record->start;
    return true;
}

}  // namespace FileIO
}  // namespace Tovra
