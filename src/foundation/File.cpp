/*
 * Wraps one virtual file stream behind the file interface and adds a buffered reader on top. Open
 * closes the previous stream, turns the flags into an fopen mode and keeps the new stream until
 * Close. Calls without a stream do nothing or return 0. Write, flush and close failures collect in
 * writeError, which lasts until the next Open, so CloseChecked can report on the whole session.
 */
#include "foundation/File.h"

#include <cstring>
#include <string>

#include "foundation/BufferedFile.h"
#include "foundation/VirtualFile.h"

namespace Tovra {
namespace FileIO {

File::File() {}

File::~File() {
    // In a destructor the virtual call resolves to this class's Close, so an override in a derived
    // class does not run here.
    Close();
}

BasicType::String File::ModeFromFlags(unsigned flags) {
    std::string mode;
    // For example, kWrite | kBinary | kUpdate is 0xA001 and gives "wb+". The order of the steps
    // fixes the order of the letters; kSaving adds none.
    switch (flags & 3) {
        case 0:
            mode = "r";
            break;
        case 1:
            mode = "w";
            break;
        default:
            break;
    }
    if (flags & kBinary) {
        mode += "b";
    }
    if (flags & kUpdate) {
        mode += "+";
    }
    return BasicType::String(mode.c_str());
}

bool File::Open(const Path& newPath, unsigned flags) {
    Close();
    path = newPath;
    // Cleared after Close, so a failure in closing the previous file does not count against the
    // new one. Ask CloseChecked about the old file before reopening.
    writeError = false;
    BasicType::String mode = ModeFromFlags(flags);
    BasicType::String osPath = newPath.GetWindowsPath();
    stream = VirtualFile::Open(osPath.GetText(), mode.GetText());
    return stream != nullptr;
}

int64_t File::Tell() {
    int64_t position = 0;
    if (!stream || VirtualFile::GetPos(stream, position) != 0) {
        return 0;
    }
    return position;
}

int64_t File::SeekToEnd() {
    if (!stream) {
        return 0;
    }
    VirtualFile::Seek(stream, 0, 2);
    return Tell();
}

void File::Rewind() {
    if (stream) {
        VirtualFile::Seek(stream, 0, 0);
    }
}

int64_t File::Seek(int64_t offset, int whence) {
    if (!stream) {
        return 0;
    }
    VirtualFile::Seek(stream, static_cast<int32_t>(offset), whence);
    return Tell();
}

int64_t File::GetSize() {
    if (!stream) {
        return 0;
    }
    // The size is found by seeking to the end, so the position is saved first and restored
    // afterwards.
    int64_t position = Tell();
    VirtualFile::Seek(stream, 0, 2);
    int64_t size = Tell();
    VirtualFile::Seek(stream, static_cast<int32_t>(position), 0);
    return size;
}

int32_t File::Read(void* buffer, int32_t count) {
    if (!stream || count <= 0) {
        return 0;
    }
    return static_cast<int32_t>(VirtualFile::Read(buffer, 1, static_cast<size_t>(count), stream));
}

void File::Write(const void* data, int32_t count) {
    if (!stream || !stream->file || count <= 0) {
        return;
    }
    // Files are used on the UI thread only: no stream lock per write.
    if (fwrite_unlocked(data, 1, static_cast<size_t>(count), stream->file) != static_cast<size_t>(count)) {
        writeError = true;
    }
}

void File::Flush() {
    if (stream && stream->file && fflush(stream->file) != 0) {
        writeError = true;
    }
}

void File::Close() {
    if (stream) {
        // Closing can still write out buffered data, so its failure counts as a write error too.
        if (VirtualFile::Close(stream) != 0) {
            writeError = true;
        }
        stream = nullptr;
    }
}

bool File::CloseChecked() {
    // Close drops the stream, so the flush has to come first.
    Flush();
    Close();
    return !writeError;
}

BasicType::String File::GetName() const {
    return path.GetFileName();
}

BufferedFile::BufferedFile() : buffer(new unsigned char[kBufferSize]) {}

bool BufferedFile::ReadBuffered(void* out, int32_t count) {
    // Asking for nothing succeeds without touching the stream; a negative count fails.
    if (count <= 0) {
        return count == 0;
    }
    unsigned char* dest = static_cast<unsigned char*>(out);
    int32_t delivered = 0;
    while (true) {
        // Refills only once the buffer is used up. With 4 bytes left and 10 asked for, the first
        // pass copies 4, the next refills and copies up to 6.
        if (readPos == fillEnd) {
            if (!stream) {
                return false;
            }
            size_t n = VirtualFile::Read(buffer.get(), 1, kBufferSize, stream);
            // At the end of the data the call fails, though bytes already copied stay in out and
            // count as consumed.
            if (n == 0) {
                return false;
            }
            readPos = 0;
            fillEnd = static_cast<int32_t>(n);
        }
        int32_t chunk = fillEnd - readPos;
        if (chunk > count - delivered) {
            chunk = count - delivered;
        }
        memcpy(dest + delivered, buffer.get() + readPos, static_cast<size_t>(chunk));
        readPos += chunk;
        delivered += chunk;
        if (delivered == count) {
            return true;
        }
    }
}

}  // namespace FileIO
}  // namespace Tovra
