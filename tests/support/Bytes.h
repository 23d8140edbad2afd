#pragma once
// The one byte-buffer type of the test helpers: several fixtures' namespaces bring it in, and
// files compiled together in one batch must see a single entity under that name.
#include <cstdint>
#include <vector>

namespace TestBytes {
using Bytes = std::vector<uint8_t>;
}
