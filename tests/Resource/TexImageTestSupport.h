/*
 * Appends numbers and text to a byte vector, using shifts and masks so that a test's file comes
 * out the same whatever the host's byte order. The 32-bit writers split their value and call the
 * 16-bit ones.
 */
#pragma once
// Helpers shared by the image codec tests: little-endian writers and the log recorder.
#include "support/Bytes.h"
#include <cstdint>
#include <string>
#include <vector>

#include "support/LogRecorder.h"

namespace TexImageTest {

using TestBytes::Bytes;

// Only the low 16 bits are kept: 65536 writes 0, 0.
inline void Put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}

inline void PutBE16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

inline void PutBE32(Bytes& b, uint32_t v) {
    PutBE16(b, int(v >> 16));
    PutBE16(b, int(v & 0xFFFF));
}

inline void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

using TestSupport::LogRecorder;

}  // namespace TexImageTest
