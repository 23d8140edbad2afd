/*
 * Turns pairs of text and code into the bytes of a cache file and back. Build writes magic,
 * format, Python tag, entry count and entries, then a checksum over all of that; Parse checks the
 * checksum first and walks the same order with a cursor, giving out entries only when the whole
 * file fits. The two must change together, as nothing but their matching order describes the
 * layout.
 */
#include "script/EngineCodeCacheFile.h"

#include <cstring>

#include "foundation/Fnv1a.h"

namespace Tovra {
namespace Script {
namespace EngineCodeCacheFile {

namespace {

constexpr char kCodeCacheMagic[8] = {'V', 'L', 'P', 'Y', 'C', 'L', 'S', '\0'};
// Raise it when the layout changes, so that Parse refuses older files instead of misreading them.
constexpr uint32_t kCodeCacheFormat = 1;

// Low byte first on any machine: 258 goes out as 2, 1, 0, 0.
void PutWord(std::string* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out->push_back(static_cast<char>(value >> (8 * i) & 0xFFu));
    }
}

// Reads in order from the bytes; every read checks what is left first.
struct CodeCacheCursor {
    // Borrowed: the caller's bytes must outlive the cursor.
    const uint8_t* data;
    size_t left;

    bool Word(uint32_t* value) {
        if (left < 4) {
            return false;
        }
        *value =
            uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        data += 4;
        left -= 4;
        return true;
    }
    bool Bytes(uint32_t length, std::string* out) {
        // Comparing with what is left, before any pointer moves, keeps a huge length from
        // overflowing or allocating.
        if (left < length) {
            return false;
        }
        out->assign(reinterpret_cast<const char*>(data), length);
        data += length;
        left -= length;
        return true;
    }
};

}  // namespace

ReadResult Parse(const uint8_t* data, size_t size, const std::string& pythonTag, std::vector<Entry>* entries,
                 std::string* why) {
    entries->clear();
    // Entries already read are dropped too, so a damaged file never yields a part of its list.
    const auto damaged = [&](const char* reason) {
        entries->clear();
        *why = reason;
        return ReadResult::Damaged;
    };
    if (size > kMaxFileBytes) {
        return damaged("too large");
    }
    // The least size is 24: 8 bytes of magic, 8 for the format and tag length, 8 of checksum. This
    // also keeps the subtraction below from wrapping.
    if (size < sizeof kCodeCacheMagic + 8 + 8 ||
        std::memcmp(data, kCodeCacheMagic, sizeof kCodeCacheMagic) != 0) {
        return damaged("not a class cache file");
    }
    const size_t body = size - 8;
    uint64_t stored = 0;
    for (int i = 0; i < 8; ++i) {
        stored |= uint64_t(data[body + i]) << (8 * i);
    }
    if (stored != Fnv1a(data, body)) {
        return damaged("checksum mismatch");
    }
    CodeCacheCursor cursor{data + sizeof kCodeCacheMagic, body - sizeof kCodeCacheMagic};
    uint32_t format = 0, tagLength = 0;
    std::string tag;
    if (!cursor.Word(&format) || format != kCodeCacheFormat) {
        return damaged("another format");
    }
    if (!cursor.Word(&tagLength) || !cursor.Bytes(tagLength, &tag)) {
        return damaged("truncated");
    }
    // Compared before any entry is read; entries is still empty here.
    if (tag != pythonTag) {
        *why = tag;
        return ReadResult::OtherPython;
    }
    uint32_t count = 0;
    if (!cursor.Word(&count)) {
        return damaged("truncated");
    }
    // Each entry takes at least its two lengths: a count the bytes cannot hold is damage.
    if (count > cursor.left / 8) {
        return damaged("truncated");
    }
    // The count is bounded by now: 20 bytes left can hold two entries at most, so a count of 3 was
    // refused before this allocation.
    entries->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t textLength = 0, codeLength = 0;
        Entry entry;
        // Both lengths come before both contents, as Build writes them.
        if (!cursor.Word(&textLength) || !cursor.Word(&codeLength) ||
            !cursor.Bytes(textLength, &entry.text) || !cursor.Bytes(codeLength, &entry.code)) {
            return damaged("truncated");
        }
        entries->push_back(std::move(entry));
    }
    if (cursor.left != 0) {
        return damaged("bytes after the last entry");
    }
    return ReadResult::Read;
}

std::string Build(const std::vector<Entry>& entries, const std::string& pythonTag) {
    std::string out(kCodeCacheMagic, sizeof kCodeCacheMagic);
    PutWord(&out, kCodeCacheFormat);
    PutWord(&out, static_cast<uint32_t>(pythonTag.size()));
    out += pythonTag;
    PutWord(&out, static_cast<uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        PutWord(&out, static_cast<uint32_t>(entry.text.size()));
        PutWord(&out, static_cast<uint32_t>(entry.code.size()));
        out += entry.text;
        out += entry.code;
    }
    // Taken before its own 8 bytes are appended, so it covers what Parse calls the body.
    const uint64_t checksum = Fnv1a(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(checksum >> (8 * i) & 0xFFu));
    }
    return out;
}

}  // namespace EngineCodeCacheFile
}  // namespace Script
}  // namespace Tovra
