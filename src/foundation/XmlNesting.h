#pragma once
// rapidxml descends once per nesting level, so a hostile text nested deeply enough would
// exhaust the stack. Readers check an upper bound of the nesting before they parse.
#include <cstddef>

namespace Tovra {
namespace FileIO {

constexpr int kXmlMaxNesting = 256;

// False when the elements of text may nest deeper than kXmlMaxNesting.
bool XmlNestingWithinLimit(const char* text, size_t length);

}  // namespace FileIO
}  // namespace Tovra
