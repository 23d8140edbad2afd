#pragma once
// rapidxml descends once per nesting level, so a hostile file nested deeply enough would exhaust
// the stack. Every XML reader checks this upper bound of the nesting before it parses.
#include <cstddef>

namespace Tovra {
namespace FileIO {

constexpr int kMaxXmlNesting = 256;

// False when the elements of the text nest deeper than kMaxXmlNesting.
bool XmlNestingWithinLimit(const char* text, size_t length);

}  // namespace FileIO
}  // namespace Tovra
