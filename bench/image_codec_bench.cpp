// Decoding a 4096 x 4096 PNG and JPEG through the engine's readers beside a bare libpng and
// libjpeg decode of the same bytes (the floor), and the 4096^2 -> 2048^2 area-average resample.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/RawImage.h"
#include "Resource/TexImage/ResampleImage.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "Resource/TexImage/TextureImagePNG.h"

using namespace Tovra::TexImage;

namespace {

const int kSide = 4096;

void FillPicture(TextureImageBase& image, int bits) {
    image.Create(kSide, kSide, bits, bits == 32 ? 6 : 2);
    uint32_t noise = 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1664525u + 1013904223u;
            image.SetPixelRGBA(x, y, uint8_t(x / 16 + (noise >> 29)), uint8_t(y / 16), uint8_t((x ^ y) / 32),
                               uint8_t(255 - x / 16));
        }
    }
}

const std::vector<uint8_t>& PngFile() {
    static std::vector<uint8_t> bytes = [] {
        TextureImagePNG image;
        FillPicture(image, 32);
        MemoryImageStream out;
        image.SaveToStream(out);
        return out.Written();
    }();
    return bytes;
}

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

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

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
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_set_read_fn(png, &reader, ReadMemory);
            png_read_info(png, info);
            png_set_bgr(png);
            png_read_update_info(png, info);
            size_t rowBytes = png_get_rowbytes(png, info);
            pixels.resize(rowBytes * kSide);
            for (int y = 0; y < kSide; ++y) {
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
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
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
        source.GetPixels()[i] = uint8_t(i * 31);
    }
    for (auto _ : state) {
        RawImage target;
        benchmark::DoNotOptimize(ResampleImage(source, target, kSide / 2, kSide / 2));
    }
}

void BM_ResampleImageHalf(benchmark::State& state) {
    TextureImagePNG source;
    FillPicture(source, 32);
    for (auto _ : state) {
        TextureImageBase target;
        benchmark::DoNotOptimize(ResampleImage(source, target, kSide / 2, kSide / 2));
    }
}

}  // namespace

BENCHMARK(BM_PngEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleRawHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleImageHalf)->Unit(benchmark::kMillisecond);
