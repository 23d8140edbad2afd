#pragma once
// "Temp/Chromakey.conf" of the project: the key colour bounds of the chroma-keyed image as six
// lines "BlueHigh : %f", "BlueLow : %f", "GreenHigh : %f", "GreenLow : %f", "RedHigh : %f",
// "RedLow : %f", each ended by CR LF. Numbers are read and written in the "C" locale whatever the
// process locale is.
#include <string>

namespace Tovra {
namespace FileIO {
class Archive;
}
namespace Device {

enum ChromakeyBound { BlueHighBound, BlueLowBound, GreenHighBound, GreenLowBound, RedHighBound, RedLowBound };
constexpr int kChromakeyBoundCount = 6;

struct ChromakeyBounds {
    float values[kChromakeyBoundCount] = {0, 0, 0, 0, 0, 0};
    // Whether the line of that bound held its key; a line without it leaves the bound alone.
    bool present[kChromakeyBoundCount] = {false, false, false, false, false, false};
};

// Reads at most six lines, one per bound in file order; a line keeps its first 256 characters.
ChromakeyBounds ReadChromakeyLines(FileIO::Archive& ar);
// The whole text of the file for these values.
std::string FormatChromakeyText(const float values[kChromakeyBoundCount]);

}  // namespace Device
}  // namespace Tovra
