#pragma once
// Small text and colour helpers of the GUI. Wide text is UTF-16; narrow text is UTF-8.
#include <string>
#include <vector>

#include "foundation/Color.h"

namespace Tovra {
namespace Gui {

// Each UTF-16 unit through the C runtime's single-character case conversion.
std::u16string ToUpperWide(const std::u16string& text);
std::u16string ToLowerWide(const std::u16string& text);
// Through the engine's text conversion; empty when the conversion fails.
std::string WideToNarrow(const std::u16string& text);
std::u16string NarrowToWide(const std::string& text);
// The pieces between the delimiter characters; empty pieces are dropped.
std::vector<std::string> SplitAnyOf(const std::string& text, const std::string& delimiters);
// Replaces the first occurrence until none is left, each search from the start again; the
// replacement must not contain the search text, and the search text must not be empty.
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
// (r a, g a, b a, a); unchanged when a is exactly 1.
Math3D::Color PremultiplyAlpha(float r, float g, float b, float a);

}  // namespace Gui
}  // namespace Tovra
