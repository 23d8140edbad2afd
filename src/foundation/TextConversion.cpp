/*
 * Converts between UTF-8 and UTF-16 one code point at a time, replacing malformed input with
 * U+FFFD instead of failing. ToWideText and ToNarrowText write into a shared ring of slots and
 * advance it on each call, while Utf8ToWideRefusingNul fills the caller's string and leaves the
 * ring alone. The inner conversion loops do not check the output size, so their callers must
 * provide a large enough buffer first.
 */
#include "foundation/TextConversion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Tovra {
namespace BasicType {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 sequence at p (not past end); malformed bytes decode as U+FFFD one at a time.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
    // The lead byte is consumed before any check, so even malformed input moves p forward and the
    // callers' loops end.
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t code;
    // The smallest code point that needs this many bytes. It rejects overlong forms: C0 80 would
    // decode to 0, below 0x80, and gives two U+FFFD instead of a hidden NUL.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        return Replacement;
    }
    if (end - p < extra)
        return Replacement;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return Replacement;
    }
    // For E2 82 AC the code starts as 2, becomes 0x82 and ends as 0x20AC.
    for (int i = 0; i < extra; ++i)
        code = (code << 6) | (p[i] & 0x3F);
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return Replacement;
    // The continuation bytes are skipped only once the whole sequence is accepted; otherwise
    // decoding resumes right after the lead byte.
    p += extra;
    return code;
}

// Needs room for length + 1 units in out, terminator included.
void Utf8ToUtf16(const char* text, int length, char16_t* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end) {
        const char32_t code = DecodeUtf8(p, end);
        // Code points above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600 after the
        // subtraction and is written as D83D DE00.
        if (code > 0xFFFF) {
            *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
    }
    *out = 0;
}

// Decodes one UTF-16 code point; a lone surrogate becomes U+FFFD.
char32_t DecodeUtf16(const char16_t*& p, const char16_t* end) {
    const char16_t unit = *p++;
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // Only a high surrogate followed by a low one forms a pair. The unit after a lone high
    // surrogate is not consumed, so it is decoded on its own next time.
    if (unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
        const char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p - 0xDC00);
        ++p;
        return code;
    }
    return Replacement;
}

int Utf8Size(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// Uses the same decoder as Utf16ToUtf8, so the count matches the bytes written there, without the
// terminator. A lone surrogate counts as the three bytes of U+FFFD.
int MeasureUtf16AsUtf8(const char16_t* text, int length) {
    const char16_t* end = text + length;
    int bytes = 0;
    while (text < end)
        bytes += Utf8Size(DecodeUtf16(text, end));
    return bytes;
}

void Utf16ToUtf8(const char16_t* text, int length, char* out) {
    const char16_t* end = text + length;
    while (text < end) {
        const char32_t code = DecodeUtf16(text, end);
        switch (Utf8Size(code)) {
            case 1:
                *out++ = static_cast<char>(code);
                break;
            case 2:
                *out++ = static_cast<char>(0xC0 | (code >> 6));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
            case 3:
                *out++ = static_cast<char>(0xE0 | (code >> 12));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
            default:
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
        }
    }
    *out = 0;
}

int WideLength(const char16_t* text) {
    int n = 0;
    if (text) {
        while (text[n])
            ++n;
    }
    return n;
}

// The process-wide state behind ToWideText and ToNarrowText: ten slots, each with a fixed
// buffer per direction and an overflow buffer for longer texts. One index serves both.
struct TextConversionRing {
    int index = -1;
    char16_t wide[ConversionRingSlots][ConversionBufferSize] = {};
    char narrow[ConversionRingSlots][ConversionBufferSize] = {};
    char16_t* wideOverflow[ConversionRingSlots] = {};
    int wideOverflowCapacity[ConversionRingSlots] = {};
    char* narrowOverflow[ConversionRingSlots] = {};
    int narrowOverflowCapacity[ConversionRingSlots] = {};

    ~TextConversionRing() {
        for (int i = 0; i < ConversionRingSlots; ++i) {
            delete[] wideOverflow[i];
            delete[] narrowOverflow[i];
        }
    }

    // Starting from -1, the first call yields slot 0; after slot 9 the index returns to 0 and that
    // slot's earlier text is overwritten.
    int Advance() {
        if (++index >= ConversionRingSlots)
            index = 0;
        return index;
    }

    static TextConversionRing& Instance() {
        static TextConversionRing ring;
        return ring;
    }
};

}  // namespace

const char16_t* ToWideText(const char* utf8) {
    TextConversionRing& ring = TextConversionRing::Instance();
    const int slot = ring.Advance();
    const int length = utf8 ? static_cast<int>(std::strlen(utf8)) : 0;
    char16_t* out = ring.wide[slot];
    if (length > ConversionBufferSize - 1) {
        // UTF-16 never needs more units than UTF-8 has bytes, so length + 1 always fits.
        if (!ring.wideOverflow[slot] || ring.wideOverflowCapacity[slot] < length + 1) {
            delete[] ring.wideOverflow[slot];
            // One unit is for the terminator and 1024 are spare, so a slightly longer text can
            // reuse the buffer: a length of 20000 allocates 21025 units, enough for lengths up to
            // 21024.
            ring.wideOverflowCapacity[slot] = length + 1025;
            ring.wideOverflow[slot] = new char16_t[ring.wideOverflowCapacity[slot]];
        }
        out = ring.wideOverflow[slot];
    }
    // A null input still takes a slot and gives an empty text, not a null pointer.
    Utf8ToUtf16(utf8 ? utf8 : "", length, out);
    return out;
}

const char* ToNarrowText(const char16_t* wide, int /*codePage*/) {
    TextConversionRing& ring = TextConversionRing::Instance();
    const int slot = ring.Advance();
    const int length = WideLength(wide);
    // Measure first: one UTF-16 unit can take three UTF-8 bytes, so a long non-ASCII text
    // must go to the overflow buffer rather than come out empty.
    const int bytes = MeasureUtf16AsUtf8(wide, length);
    char* out = ring.narrow[slot];
    // The test uses the measured bytes, not the units: 5000 units of three bytes each make 15000
    // bytes and need the overflow buffer.
    if (bytes > ConversionBufferSize - 1) {
        if (!ring.narrowOverflow[slot] || ring.narrowOverflowCapacity[slot] < bytes + 1) {
            delete[] ring.narrowOverflow[slot];
            ring.narrowOverflowCapacity[slot] = bytes + 1025;
            ring.narrowOverflow[slot] = new char[ring.narrowOverflowCapacity[slot]];
        }
        out = ring.narrowOverflow[slot];
    }
    Utf16ToUtf8(wide, length, out);
    return out;
}

bool Utf8ToWideRefusingNul(const char* utf8, size_t length, std::u16string& out) {
    out.clear();
    if (length == 0) {
        return true;
    }
    // Lengths beyond INT32_MAX are refused too, because the converter counts in int. The
    // zero-length return above means utf8 is not read when there are no bytes.
    if (std::memchr(utf8, 0, length) != nullptr || length > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    // UTF-16 never needs more units than UTF-8 has bytes; one more for the terminator.
    out.resize(length + 1);
    Utf8ToUtf16(utf8, static_cast<int>(length), &out[0]);
    // Trims the worst-case size to the units really written. Stopping at the first zero is exact
    // because the input holds no NUL and overlong forms of it are rejected.
    out.resize(WideLength(out.data()));
    return true;
}

void DebugOut(const char* text) {
    if (!text)
        return;
    std::fputs(text, stderr);
}

}  // namespace BasicType
}  // namespace Tovra
