/*
 * Keeps the data libjpeg spills from its working memory in a CTempFile. Opening puts the object in
 * the record's handle, where the read, write and close functions find it again; closing deletes
 * it. Failures leave through ERREXIT, which does not return here.
 */
#include "Resource/TexImage/JpegBackingStore.h"

#include <jerror.h>

#include <cstring>
#include <new>

#include "Resource/TexImage/CTempFile.h"

namespace Tovra {
namespace TexImage {

namespace {

CTempFile* StoreOf(JpegBackingStore* info) {
    return static_cast<CTempFile*>(info->handle);
}

// With 100 bytes stored and offset 90, a count of 5 takes the first copy and leaves the position
// at 95. A count of 10 takes the second and ends at 100; a count of 20 copies the 10 bytes there
// are, then raises the error.
void ReadStore(j_common_ptr cinfo, JpegBackingStore* info, void* buffer, long offset, long count) {
    CTempFile* file = StoreOf(info);
    long length = file->GetLength();
    if (offset < 0 || count < 0 || offset > length) {
        ERREXIT(cinfo, JERR_TFILE_READ);
    }
    file->SetPosition(static_cast<int>(offset));
    if (offset + count < length) {
        std::memcpy(buffer, file->GetBuffer() + offset, size_t(count));
        file->SetPosition(static_cast<int>(offset + count));
        return;
    }
    // Only the stored bytes exist; asking for more than them is an error.
    std::memcpy(buffer, file->GetBuffer() + offset, size_t(length - offset));
    file->SetPosition(static_cast<int>(length));
    if (offset + count != length) {
        ERREXIT(cinfo, JERR_TFILE_READ);
    }
}

void WriteStore(j_common_ptr cinfo, JpegBackingStore* info, void* buffer, long offset, long count) {
    CTempFile* file = StoreOf(info);
    // The bounds come before the casts to int, which could change a larger long.
    if (offset < 0 || count < 0 || offset > 0x7fffffff || count > 0x7fffffff) {
        ERREXIT(cinfo, JERR_TFILE_WRITE);
    }
    file->SetPosition(static_cast<int>(offset));
    if (file->Write(buffer, static_cast<int>(count)) < count) {
        ERREXIT(cinfo, JERR_TFILE_WRITE);
    }
}

void CloseStore(j_common_ptr, JpegBackingStore* info) {
    delete StoreOf(info);
    // With the handle cleared, a repeated close deletes null, which does nothing.
    info->handle = nullptr;
}

}  // namespace

void OpenJpegBackingStore(j_common_ptr cinfo, JpegBackingStore* info) {
    CTempFile* file = new (std::nothrow) CTempFile();
    if (!file) {
        ERREXITS(cinfo, JERR_TFILE_CREATE, "");
    }
    info->handle = file;
    info->read = ReadStore;
    info->write = WriteStore;
    info->close = CloseStore;
}

}  // namespace TexImage
}  // namespace Tovra
