/*
 * Case mapping, wide and narrow conversion, splitting, replacing and alpha premultiplying, as free
 * functions that keep no state of their own. The two case functions share one loop over the units.
 * The two conversions copy the engine's result into a string at once, so no caller holds its
 * pointer, and give an empty string for a null result.
 */
#include "Sources/GuiText.h"

#include <cmath>
#include <cwctype>

#include "foundation/TextConversion.h"

namespace Tovra {
namespace Gui {

namespace {

// The length stays the same: a surrogate half is converted on its own, and a letter whose other
// case needs two units cannot grow.
template <class Convert>
std::u16string MapUnits(const std::u16string& text, Convert convert) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        unit = static_cast<char16_t>(convert(static_cast<std::wint_t>(unit)));
    }
    return out;
}

}  // namespace

std::u16string ToUpperWide(const std::u16string& text) {
    return MapUnits(text, [](std::wint_t c) { return std::towupper(c); });
}

std::u16string ToLowerWide(const std::u16string& text) {
    return MapUnits(text, [](std::wint_t c) { return std::towlower(c); });
}

std::string WideToNarrow(const std::u16string& text) {
    const char* narrow = BasicType::ToNarrowText(text.c_str(), BasicType::CodePageAnsi);
    return narrow ? std::string(narrow) : std::string();
}

std::u16string NarrowToWide(const std::string& text) {
    const char16_t* wide = BasicType::ToWideText(text.c_str());
    return wide ? std::u16string(wide) : std::u16string();
}

std::vector<std::string> SplitAnyOf(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(delimiters, start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        // Tested before end + 1, which would wrap from npos to 0 and split the text again without
        // end.
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return pieces;
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string result(text);
    if (search.empty()) {
        return result;
    }
    // With "ab" replaced by nothing, "aabb" becomes "ab" and then empty.
    for (size_t at = result.find(search); at != std::string::npos; at = result.find(search)) {
        result.replace(at, search.size(), replacement);
    }
    return result;
}

Math3D::Color PremultiplyAlpha(float r, float g, float b, float a) {
    if (a == 1.0f) {
        return Math3D::Color(r, g, b, a);
    }
    return Math3D::Color(r * a, g * a, b * a, a);
}

}  // namespace Gui
}  // namespace Tovra
