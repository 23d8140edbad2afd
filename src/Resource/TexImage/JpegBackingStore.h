#pragma once
// The engine's backing store for libjpeg: in-memory CTempFile objects instead of temporary
// files on disk.
#include <cstdio>

#include <jpeglib.h>

namespace Tovra {
namespace TexImage {

// The head of libjpeg's backing-store record: its three methods, then the private slot that
// holds the store's handle.
struct JpegBackingStore {
    void (*read)(j_common_ptr cinfo, JpegBackingStore* info, void* buffer, long offset, long count);
    void (*write)(j_common_ptr cinfo, JpegBackingStore* info, void* buffer, long offset, long count);
    void (*close)(j_common_ptr cinfo, JpegBackingStore* info);
    void* handle;
};

// Creates the CTempFile and installs the methods; raises JERR_TFILE_CREATE on failure.
void OpenJpegBackingStore(j_common_ptr cinfo, JpegBackingStore* info);

}  // namespace TexImage
}  // namespace Tovra
