// Decoding a 4096 x 4096 PNG and JPEG through the engine's readers beside a bare libpng and
// libjpeg decode of the same bytes (the floor), and the 4096^2 -> 2048^2 area-average resample.
// The whole texture path (file read, reader, the 32-bit texels the GPU gets) is timed beside the
// bare libraries reading the same file into the same layout, and beside the path through the
// decoded image that a picture needing conversion takes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "BenchScratch.h"
#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Resource/Texture/Base/ConvertedImageCache.h"
#include "Resource/Texture/Base/TextureTexels.h"
#include "foundation/Path.h"
#include "foundation/String.h"

using namespace Tovra::TexImage;

namespace {

// Builds one synthetic 4096 x 4096 picture, encodes it once as PNG and once as JPEG with the
// engine's own writers, and feeds those bytes to every decode benchmark. The in-memory group
// compares the engine readers with direct library calls, while the texture group first writes the
// bytes to disk and includes opening and reading the file in each iteration. The two resample
// benchmarks use no file and halve a picture held in memory. Encoding, filling and writing to disk
// happen before the timed loops, so they do not count towards the results.
const int kSide = 4096;

// Gradients with a little noise in red, so the encoders get neither flat colour nor pure noise. At
// side 4096, x / 16 and y / 16 span 0 to 255 and (x ^ y) / 32 spans 0 to 127. Noise adds 0 to 7 to
// red, and the cast wraps past 255: 255 + 3 is stored as 2.
void FillPicture(TextureImageBase& image, int bits) {
    image.Create(kSide, kSide, bits, bits == 32 ? 6 : 2);
    uint32_t noise = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // A linear congruential step that relies on unsigned wrap-around. The seed is fixed,
            // so each run encodes the same picture. The first step gives 1015568748, whose top
            // three bits are 1, so the first pixel's red is 0 + 1 = 1.
            noise = noise * 1664525u + 1013904223u;
            image.SetPixelRGBA(x, y, uint8_t(x / 16 + (noise >> 29)), uint8_t(y / 16), uint8_t((x ^ y) / 32),
                               uint8_t(255 - x / 16));
        }
    }
}

// The static is filled on the first call and then shared, so the encoding is paid for once.
// Callers take the reference before their timed loop, and it stays valid while streams read from
// it.
const std::vector<uint8_t>& PngFile() {
    static std::vector<uint8_t> bytes = [] {
        TextureImagePNG image;
        FillPicture(image, 32);
        MemoryImageStream out;
        image.SaveToStream(out);
        // The lambda returns by value, so the bytes outlive the local stream.
        return out.Written();
    }();
    return bytes;
}

// Same scheme as PngFile, but at 24 bits, with the matching format argument 2 in FillPicture.
const std::vector<uint8_t>& JpegFile() {
    static std::vector<uint8_t> bytes = [] {
        TextureImageJPG image;
        FillPicture(image, 24);
        MemoryImageStream out;
        image.SaveToStream(out);
        return out.Written();
    }();
    return bytes;
}

// Read cursor over bytes owned elsewhere. The bytes must outlive it, and pos never exceeds size.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Callback that libpng calls whenever it wants n more bytes. The test subtracts instead of adding,
// which cannot wrap because pos stays within size: with size 10, pos 8 and n 4, 2 < 4 reports an
// error. png_error does not return but jumps to the caller's setjmp, so the copy below is never
// reached with too few bytes.
void ReadMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (r->size - r->pos < n) {
        png_error(png, "short");
    }
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void BM_PngEngine(benchmark::State& state) {
    const std::vector<uint8_t>& file = PngFile();
    for (auto _ : state) {
        // Stream and image are new in each iteration, so the timing includes the image's own
        // allocation and release.
        MemoryImageStream in(file.data(), file.size());
        TextureImagePNG image;
        benchmark::DoNotOptimize(image.LoadFromStream(in));
    }
}

void BM_PngBareLibpng(benchmark::State& state) {
    const std::vector<uint8_t>& file = PngFile();
    for (auto _ : state) {
        MemoryReader reader{file.data(), file.size(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<png_byte> pixels;
        // A libpng error comes back here with a non-zero value, skips the decode and falls through
        // to the destroy call, so both outcomes release the structs.
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_set_read_fn(png, &reader, ReadMemory);
            png_read_info(png, info);
            // Transformations must be requested before png_read_update_info, because the row size
            // asked for afterwards reflects them. With 4 bytes per pixel a row is 4096 * 4 = 16384
            // bytes.
            png_set_bgr(png);
            png_read_update_info(png, info);
            size_t rowBytes = png_get_rowbytes(png, info);
            pixels.resize(rowBytes * kSide);
            for (int y = 0; y < kSide; ++y) {
                // Rows are stored bottom-up: the file's first row goes to index 4095 and its last
                // to index 0.
                png_read_row(png, pixels.data() + size_t(kSide - 1 - y) * rowBytes, nullptr);
            }
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_JpegEngine(benchmark::State& state) {
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        MemoryImageStream in(file.data(), file.size());
        TextureImageJPG image;
        benchmark::DoNotOptimize(image.LoadFromStream(in));
    }
}

void BM_JpegBareLibjpeg(benchmark::State& state) {
    const std::vector<uint8_t>& file = JpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager has to be in place before jpeg_create_decompress, which may already
        // report through it. The standard one ends the process on a fatal error, which is why
        // there is no setjmp branch as in the PNG case.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // The header read sets a default output colour space, so the override comes after it and
        // before the start. The output dimensions used below are valid only once decompression has
        // started.
        cinfo.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&cinfo);
        size_t stride = size_t(cinfo.output_width) * 3;
        std::vector<uint8_t> pixels(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + size_t(cinfo.output_height - 1 - cinfo.output_scanline) * stride;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_ResampleRawHalf(benchmark::State& state) {
    RawImage source;
    source.Create(kSide, kSide, 4);
    for (size_t i = 0; i < source.GetByteCount(); ++i) {
        // The cast keeps the low eight bits, and because 31 is odd the pattern passes through all
        // 256 values before repeating. For example, i = 9 gives 279, stored as 23.
        source.GetPixels()[i] = uint8_t(i * 31);
    }
    for (auto _ : state) {
        // A new target each time keeps the resampler from reusing storage from the previous
        // iteration.
        RawImage target;
        benchmark::DoNotOptimize(ResampleImage(source, target, kSide / 2, kSide / 2));
    }
}

// The same halving as above, but from one image object to another instead of between raw pixel
// buffers.
void BM_ResampleImageHalf(benchmark::State& state) {
    TextureImagePNG source;
    FillPicture(source, 32);
    for (auto _ : state) {
        TextureImageBase target;
        benchmark::DoNotOptimize(ResampleImage(source, target, kSide / 2, kSide / 2));
    }
}

// The picture as a file in the scratch folder; written before the timing starts.
std::string OnDisk(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string file = Tovra::Bench::Scratch() + "/" + name;
    // Opening for writing truncates, so benchmarks that use the same name simply rewrite the same
    // bytes. The path is returned whether or not the open succeeded.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return file;
}

std::vector<uint8_t> ReadFileBytes(const std::string& file) {
    std::vector<uint8_t> bytes;
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        return bytes;
    }
    std::fseek(in, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    // The second resize trims the buffer to what was really read. A file that cannot be opened
    // yields an empty vector.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    return bytes;
}

// The texture loader's path: a picture that needs no conversion is decoded straight into its texels.
void EngineTexturePath(benchmark::State& state, const char* name, const char* extension,
                       const std::vector<uint8_t>& bytes) {
    Tovra::FileIO::Path path;
    path.SetAbsolute(OnDisk(name, bytes).c_str());
    for (auto _ : state) {
        Tovra::Resource::TexelBuffer texels;
        // The callback gets the picture's size and accepts it only if no conversion is needed.
        // Taken() then tells whether the rows went straight into texels.
        Tovra::Resource::TexelRowsTarget rows(texels, [](int w, int h) {
            return !Tovra::Resource::ConvertedImageCache::NeedsConversion(w, h);
        });
        std::unique_ptr<TextureImageBase> image(
            CreateTextureImage(Tovra::BasicType::String(extension), path, &rows));
        // When the target was not used, the texels still have to be made from the decoded image.
        if (image && !rows.Taken()) {
            Tovra::Resource::TexelsOfImage(*image, texels);
        }
        // A full load gives 4096 * 4096 = 16,777,216 texels. Anything else ends the run with an
        // error, so a failed load cannot pass for a fast one.
        if (!image || texels.size() != size_t(kSide) * kSide) {
            state.SkipWithError("the picture did not load");
        }
        benchmark::DoNotOptimize(texels.data());
    }
}

// The same through the decoded image and its conversion to texels, the path a converted picture takes.
void EngineTexturePathViaImage(benchmark::State& state, const char* name, const char* extension,
                               const std::vector<uint8_t>& bytes) {
    Tovra::FileIO::Path path;
    path.SetAbsolute(OnDisk(name, bytes).c_str());
    for (auto _ : state) {
        // Without a rows target the factory can only hand back a decoded image, so the conversion
        // to texels is always a separate second step here.
        std::unique_ptr<TextureImageBase> image(
            CreateTextureImage(Tovra::BasicType::String(extension), path));
        std::vector<uint32_t> texels;
        if (image) {
            Tovra::Resource::TexelsOfImage(*image, texels);
        }
        benchmark::DoNotOptimize(texels.data());
    }
}

void BM_PngTexturePathEngine(benchmark::State& state) {
    EngineTexturePath(state, "path.png", "png", PngFile());
}

void BM_PngTexturePathEngineViaImage(benchmark::State& state) {
    EngineTexturePathViaImage(state, "path.png", "png", PngFile());
}

void BM_JpegTexturePathEngineViaImage(benchmark::State& state) {
    EngineTexturePathViaImage(state, "path.jpg", "jpg", JpegFile());
}

// libpng from the file to R, G, B, A bytes, rows top-down: the texels the engine uploads.
void BM_PngTexturePathBareLibpng(benchmark::State& state) {
    // Only the write is outside the loop. Reading the file back is timed, as it is on the engine's
    // path.
    const std::string file = OnDisk("path.png", PngFile());
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        MemoryReader reader{bytes.data(), bytes.size(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        std::vector<uint32_t> texels;
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_set_read_fn(png, &reader, ReadMemory);
            png_read_info(png, info);
            // Together these bring other PNG layouts to four 8-bit channels: palette and low-depth
            // grey are expanded, 16-bit samples cut to 8, grey turned into RGB, and 0xFF added
            // where alpha is absent. The row reads below depend on it, since each row must fill
            // exactly 4096 texels of 4 bytes.
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            png_read_update_info(png, info);
            texels.resize(size_t(kSide) * kSide);
            for (int y = 0; y < kSide; ++y) {
                png_read_row(png, reinterpret_cast<png_bytep>(texels.data() + size_t(y) * kSide), nullptr);
            }
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(texels.data());
    }
}

void BM_JpegTexturePathEngine(benchmark::State& state) {
    EngineTexturePath(state, "path.jpg", "jpg", JpegFile());
}

// libjpeg from the file to R, G, B, A bytes (alpha 255), rows top-down.
void BM_JpegTexturePathBareLibjpeg(benchmark::State& state) {
    const std::string file = OnDisk("path.jpg", JpegFile());
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&cinfo);
        std::vector<uint32_t> texels(size_t(cinfo.output_width) * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            // No flip here, unlike the in-memory JPEG benchmark: line n starts at texel n *
            // output_width.
            JSAMPROW row = reinterpret_cast<JSAMPROW>(texels.data() +
                                                      size_t(cinfo.output_scanline) * cinfo.output_width);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(texels.data());
    }
}

}  // namespace

// Benchmarks run in the order they are registered, so each engine result is printed just ahead of
// the bare library's result for the same format.
BENCHMARK(BM_PngEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleRawHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleImageHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTexturePathEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTexturePathEngineViaImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTexturePathBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegTexturePathEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegTexturePathEngineViaImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegTexturePathBareLibjpeg)->Unit(benchmark::kMillisecond);
