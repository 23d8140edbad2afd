#pragma once
// The engine's libjpeg glue: a data source and destination over an ImageStream and an error
// manager that returns to the caller instead of ending the process.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Tovra {
namespace TexImage {

class ImageStream;

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf returnPoint;
    char message[JMSG_LENGTH_MAX];
};

// Installs the error manager whose error_exit jumps back to returnPoint.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager);
void InstallJpegSource(j_decompress_ptr cinfo, ImageStream& stream);
void InstallJpegDestination(j_compress_ptr cinfo, ImageStream& stream);

constexpr int kJpegBlockSize = 4096;

}  // namespace TexImage
}  // namespace Tovra
