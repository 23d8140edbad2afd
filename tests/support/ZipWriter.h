/*
 * Add appends each entry's local header, name and data to one growing byte string and remembers
 * what the directory must say about it. Finish then writes the central directory and end record
 * from those remembered entries. Sizes, method and flags can be overridden, so headers may
 * disagree with the data they describe.
 */
#pragma once
// Builds small ZIP archives in memory for tests: stored or deflated entries,
// optionally with a data descriptor, with or without a central directory.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct ZipOptions {
    bool deflate = false;
    bool dataDescriptor = false;
    uint16_t method = 0xFFFF;       // force a method number (0xFFFF: from deflate)
    int64_t statedSize = -1;        // the size the headers state, when not the data's own
    uint16_t flags = 0;             // more flags (1: encrypted)
    int64_t statedStoredSize = -1;  // the stored size the headers state, when not the data's own
};

class ZipWriter {
public:
    using Options = ZipOptions;

    // The checksum is taken over the uncompressed data, whatever the options state. A forced
    // method changes only the number in the headers: deflate alone decides whether the bytes are
    // compressed.
    void Add(const std::string& name, const std::string& data, Options options = Options()) {
        uint16_t method = options.method != 0xFFFF ? options.method : (options.deflate ? 8 : 0);
        std::string stored = options.deflate ? Deflate(data) : data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        uint16_t flags = static_cast<uint16_t>(options.flags | (options.dataDescriptor ? 0x8 : 0));
        // Taken before the header is appended, so bytes.size() is this entry's offset. A first
        // entry "a.txt" holding "hello", stored, takes 30 + 5 + 5 = 40 bytes, which puts the
        // second at offset 40.
        Central c{name,
                  static_cast<uint32_t>(bytes.size()),
                  crc,
                  static_cast<uint32_t>(options.statedStoredSize >= 0 ? options.statedStoredSize
                                                                      : int64_t(stored.size())),
                  static_cast<uint32_t>(options.statedSize >= 0 ? options.statedSize : int64_t(data.size())),
                  method,
                  flags};
        U32(0x04034b50);
        U16(20);
        U16(flags);
        U16(method);
        U32(0);
        // With a descriptor the checksum and sizes are zero here and follow the data instead; flag
        // 0x8 tells a reader so. The central directory carries the full values either way.
        U32(options.dataDescriptor ? 0 : crc);
        U32(options.dataDescriptor ? 0 : c.storedSize);
        U32(options.dataDescriptor ? 0 : c.size);
        U16(static_cast<uint16_t>(name.size()));
        U16(0);
        bytes += name;
        bytes += stored;
        if (options.dataDescriptor) {
            U32(0x08074b50);
            U32(crc);
            U32(c.storedSize);
            U32(c.size);
        }
        central.push_back(c);
    }

    // Call once, after the last Add: the directory is appended to the same bytes that hold the
    // entries.
    std::string Finish(bool withCentralDirectory = true) {
        if (!withCentralDirectory) {
            return bytes;
        }
        uint32_t dirStart = static_cast<uint32_t>(bytes.size());
        for (const Central& c : central) {
            U32(0x02014b50);
            U16(20);
            U16(20);
            U16(c.flags);
            U16(c.method);
            U32(0);
            U32(c.crc);
            U32(c.storedSize);
            U32(c.size);
            U16(static_cast<uint16_t>(c.name.size()));
            U16(0);
            U16(0);
            U16(0);
            U16(0);
            U32(0);
            U32(c.offset);
            bytes += c.name;
        }
        // Measured before the end record is added, so it covers the directory entries alone: 46
        // bytes plus the name for each, 51 for "a.txt".
        uint32_t dirSize = static_cast<uint32_t>(bytes.size()) - dirStart;
        U32(0x06054b50);
        U16(0);
        U16(0);
        U16(static_cast<uint16_t>(central.size()));
        U16(static_cast<uint16_t>(central.size()));
        U32(dirSize);
        U32(dirStart);
        U16(0);
        return bytes;
    }

    static std::string Deflate(const std::string& data) {
        z_stream z{};
        // Negative window bits give a raw deflate stream, without the zlib header and trailer, as
        // ZIP entries require.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // Room for the worst case lets the single Z_FINISH call below write the whole stream;
        // total_out then trims the slack.
        std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }

    static void WriteFile(const std::string& path, const std::string& data) {
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(data.data(), 1, data.size(), f);
            fclose(f);
        }
    }

private:
    struct Central {
        std::string name;
        uint32_t offset, crc, storedSize, size;
        uint16_t method, flags;
    };
    void U16(uint16_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    // Low half first, and U16 puts the low byte first, so 0x04034b50 comes out as 50 4b 03 04, the
    // "PK" signature.
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v & 0xFFFF));
        U16(static_cast<uint16_t>(v >> 16));
    }

    std::string bytes;
    std::vector<Central> central;
};

}  // namespace TestSupport
