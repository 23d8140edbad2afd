/*
 * Lets libjpeg read from and write to an ImageStream through blocks of kJpegBlockSize bytes. The
 * install functions fill in libjpeg's manager records, and libjpeg then calls the functions named
 * there. Fatal errors end in ErrorExit, which jumps to returnPoint, so the caller must install the
 * error manager and call setjmp before anything that can fail, including the source and
 * destination installs, which allocate.
 */
#include "Resource/TexImage/JpegStreamGlue.h"

#include <jerror.h>

#include <cstring>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/JpegBackingStore.h"

namespace Tovra {
namespace TexImage {

namespace {

// pub must stay the first member: libjpeg keeps only a pointer to it, and the callbacks cast that
// pointer back to the whole record.
struct JpegSource {
    jpeg_source_mgr pub;
    ImageStream* stream;
    JOCTET* buffer;
    bool startOfFile;
};

struct JpegDestination {
    jpeg_destination_mgr pub;
    ImageStream* stream;
    JOCTET* buffer;
};

// The cast relies on base being the first member of JpegErrorManager. The frame that called setjmp
// must still be active, and C++ objects in the frames jumped over must not need their destructors
// run.
void ErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    longjmp(manager->returnPoint, 1);
}

// Warnings and traces stay silent; the message of a fatal error is kept for the caller.
void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    int n = src->stream->Read(src->buffer, kJpegBlockSize);
    if (n <= 0) {
        // No bytes at the very start is a fatal error; after at least one block has arrived it is
        // only an early end.
        if (src->startOfFile) {
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        }
        // A file that ends early is finished with an end-of-image marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // The two marker bytes stand in for file data, so the decoder can finish with what it has.
        // Each further call at the end supplies them again.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(n);
    src->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr* src = cinfo->src;
    // With 100 bytes buffered, skipping 5000 leaves 4900, a full block of 4096 leaves 804, and the
    // next block is entered at byte 804. Past the end of the stream each refill still gives two
    // bytes, so the loop ends.
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// The buffer comes from the image pool, which libjpeg frees after each picture, so it is allocated
// anew for every one.
void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kJpegBlockSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBlockSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // The whole block is written without looking at free_in_buffer, because libjpeg calls this
    // when the buffer is full.
    if (dest->stream->Write(dest->buffer, kJpegBlockSize) != kJpegBlockSize) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kJpegBlockSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    // Only the used part is left to write: 4000 bytes free of 4096 means 96. The flush comes last,
    // so that a failure to hand on buffered output is still reported as a write error.
    int rest = kJpegBlockSize - static_cast<int>(dest->pub.free_in_buffer);
    if (rest > 0 && dest->stream->Write(dest->buffer, rest) != rest) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    if (!dest->stream->Flush()) {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager) {
    std::memset(manager.message, 0, sizeof(manager.message));
    // jpeg_std_error fills in every method, so the two replacements must follow it. The result
    // points into manager, which must live as long as the libjpeg object uses it.
    jpeg_error_mgr* err = jpeg_std_error(&manager.base);
    err->error_exit = ErrorExit;
    err->output_message = OutputMessage;
    return err;
}

void InstallJpegSource(j_decompress_ptr cinfo, ImageStream& stream) {
    auto common = reinterpret_cast<j_common_ptr>(cinfo);
    // Record and buffer live in the permanent pool, so a second install on the same cinfo reuses
    // them. A src already set must therefore come from this function.
    if (!cinfo->src) {
        auto* src =
            static_cast<JpegSource*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(JpegSource)));
        src->buffer =
            static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kJpegBlockSize));
        cinfo->src = &src->pub;
    }
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    src->stream = &stream;
    src->startOfFile = true;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    // An empty buffer makes libjpeg's first read call FillInputBuffer.
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
}

void InstallJpegDestination(j_compress_ptr cinfo, ImageStream& stream) {
    auto common = reinterpret_cast<j_common_ptr>(cinfo);
    if (!cinfo->dest) {
        cinfo->dest = static_cast<jpeg_destination_mgr*>(
            (*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(JpegDestination)));
    }
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->stream = &stream;
    // InitDestination sets the buffer when compression starts.
    dest->buffer = nullptr;
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyOutputBuffer;
    dest->pub.term_destination = TermDestination;
}

}  // namespace TexImage
}  // namespace Tovra

// libjpeg asks its system-dependent memory layer for a backing store by this name; the
// engine's definition takes the place of the library's.
extern "C" void jpeg_open_backing_store(j_common_ptr cinfo, Tovra::TexImage::JpegBackingStore* info,
                                        long /*totalBytesNeeded*/) {
    Tovra::TexImage::OpenJpegBackingStore(cinfo, info);
}
