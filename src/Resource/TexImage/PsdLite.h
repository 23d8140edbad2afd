#pragma once
// A small Photoshop reader: the layers of an 8-bit RGB document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovra {
namespace psdlite {

struct pixel {
    uint8_t a = 0x80;
    uint8_t r = 0x80;
    uint8_t g = 0x80;
    uint8_t b = 0x80;
};

struct layer {
    std::string name;
    int left = 0;
    int top = 0;
    std::vector<pixel> pixels;
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<int16_t> channelIds;  // as the layer record lists them: -1 alpha, 0 red, 1 green, 2 blue
};

struct document {
    int width = 0;
    int height = 0;
    std::vector<layer> layers;
};

// 0 on success, 1 for an unsupported or malformed file, 2 when the data ends early.
// name: the file's, for the log.
int LoadMemory(document& doc, const uint8_t* data, size_t size, const char* name = nullptr);
int Load(document& doc, const char* fileName);

}  // namespace psdlite
}  // namespace Tovra
