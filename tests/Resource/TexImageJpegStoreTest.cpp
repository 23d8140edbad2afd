/*
 * Checks the storage that libjpeg can spill to while it decodes, from the growing buffer up to a
 * real decode. The first test drives the buffer alone, the second calls the backing store's read
 * and write functions directly, and the last lets libjpeg decide to use a store. Errors come back
 * by longjmp, so a return point must be set before any call that may raise.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "Resource/TexImage/CTempFile.h"
#include "Resource/TexImage/JpegBackingStore.h"
#include "Resource/TexImage/JpegStreamGlue.h"

using namespace Tovra::TexImage;

// Capacity grows in steps of 262144 bytes. Writing 300000 bytes at position 10 ends at 300010,
// which needs two steps. The later short write at the start must not pull the length back.
TEST(CTempFileTest, GrowsInWholeStepsAndKeepsTheHighestEnd) {
    CTempFile file;
    EXPECT_EQ(262144, file.GetCapacity());
    std::vector<uint8_t> bytes(300000, 7);
    file.SetPosition(10);
    EXPECT_EQ(300000, file.Write(bytes.data(), 300000));
    EXPECT_EQ(2 * 262144, file.GetCapacity());
    EXPECT_EQ(300010, file.GetLength());
    file.SetPosition(0);
    EXPECT_EQ(3, file.Write(bytes.data(), 3));
    EXPECT_EQ(300010, file.GetLength());
    EXPECT_EQ(7, file.GetBuffer()[300009]);
}

namespace {

// Runs one backing-store call with libjpeg's error return point set; false when it raised.
template <class Call>
bool Raises(JpegErrorManager& errors, Call call) {
    // setjmp gives 0 when the point is set and nonzero when a raise jumps back here, so a raise
    // answers true and a normal return false. The jump skips destructors, so the call must not own
    // objects that need them.
    if (setjmp(errors.returnPoint)) {
        return true;
    }
    call();
    return false;
}

}  // namespace

TEST(JpegBackingStoreTest, ReadsEndingAtTheLengthSucceedAndBeyondRaise) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = InstallJpegErrorManager(errors);
    jpeg_create_decompress(&cinfo);
    auto common = reinterpret_cast<j_common_ptr>(&cinfo);
    JpegBackingStore store{};
    OpenJpegBackingStore(common, &store);
    char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    char out[10] = {};
    // The last two arguments are offset and count. Ten bytes are stored, so reading 4 at offset 6
    // ends exactly at the length and succeeds, while 5 at offset 8 finds only two bytes and
    // raises.
    EXPECT_FALSE(Raises(errors, [&] { store.write(common, &store, data, 0, 10); }));
    EXPECT_FALSE(Raises(errors, [&] { store.read(common, &store, out, 6, 4); }));
    EXPECT_EQ(9, out[3]);
    EXPECT_FALSE(Raises(errors, [&] { store.read(common, &store, out, 2, 3); }));
    EXPECT_EQ(4, out[2]);
    EXPECT_TRUE(Raises(errors, [&] { store.read(common, &store, out, 8, 5); }));
    EXPECT_EQ(8, out[0]) << "the bytes that exist are still copied";
    EXPECT_TRUE(Raises(errors, [&] { store.read(common, &store, out, 20, 1); }));
    store.close(common, &store);
    jpeg_destroy_decompress(&cinfo);
}

TEST(JpegBackingStoreTest, LibjpegSpillsIntoTheEngineStore) {
    // A progressive image decoded with almost no working memory must use a backing store.
    const int side = 256;
    jpeg_compress_struct c;
    jpeg_error_mgr cerr;
    c.err = jpeg_std_error(&cerr);
    jpeg_create_compress(&c);
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    jpeg_mem_dest(&c, &encoded, &encodedSize);
    c.image_width = side;
    c.image_height = side;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // The scan script is built from the component setup, so this must follow jpeg_set_defaults.
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side * 3; ++x) {
            row[size_t(x)] = JSAMPLE((x * y) ^ x);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);

    jpeg_decompress_struct d;
    JpegErrorManager errors;
    d.err = InstallJpegErrorManager(errors);
    volatile bool ok = false;  // set after the setjmp, read after a possible longjmp
    if (!setjmp(errors.returnPoint)) {
        jpeg_create_decompress(&d);
        // The limit can be set only once jpeg_create_decompress has made the memory manager, and
        // must be in place before decoding starts. A progressive decode keeps the coefficients of
        // the whole picture, far more than 4096 bytes at this size.
        d.mem->max_memory_to_use = 4096;
        jpeg_mem_src(&d, encoded, encodedSize);
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&d, &r, 1);
        }
        jpeg_finish_decompress(&d);
        ok = true;
    }
    jpeg_destroy_decompress(&d);
    free(encoded);
    EXPECT_TRUE(ok) << errors.message;
}
