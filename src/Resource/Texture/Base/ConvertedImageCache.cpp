/*
 * Shrinks images to power-of-two sides and keeps the results as PNG files for later loads. Convert
 * drives it: it takes the cached file if time, record and size all fit, and otherwise resamples,
 * saves and then tags the file with its source. The record is a PNG text chunk, read and inserted
 * on the raw bytes without decoding the image. A failed save is reported but does not stop the
 * load.
 */
#include "Resource/Texture/Base/ConvertedImageCache.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Resource/TexImage/TextureImageBase.h"
#include "Resource/TexImage/TextureImageFactory.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/FileLog.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Resource {

namespace {

const char kRecordKeyword[] = "Source";
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kMaxCacheFileBytes = size_t(1) << 30;

uint32_t ReadBigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void WriteBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Reads in blocks of 64 KB and gives up past 1 GiB. An empty file succeeds with no bytes, so
// callers check the size before they look at the content.
bool ReadWholeFile(const FileIO::Path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = FileIO::Os::OpenRegular(path.GetWindowsPath().GetText(), "rb");
    if (!file)
        return false;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof(block), file)) > 0) {
        if (bytes.size() + n > kMaxCacheFileBytes) {
            std::fclose(file);
            return false;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    std::fclose(file);
    return true;
}

bool WriteWholeFile(const FileIO::Path& path, const std::vector<uint8_t>& bytes) {
    return FileIO::Os::WriteRegularFile(path.GetWindowsPath().GetText(), bytes.data(), bytes.size());
}

// One line a run for a cache folder that takes no file (a read-only project, something else at the
// folder's name), with the system's reason; what the file layer refused it has told already.
void TellNotKept(const FileIO::Path& cache, int saveError) {
    const std::string file = cache.GetWindowsPath().GetText();
    if (FileIO::Os::WriteFailureTold(file.c_str(), saveError)) {
        return;
    }
    const std::string folder = file.substr(0, file.rfind('/'));
    int error = saveError;
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        error = S_ISDIR(info.st_mode) ? saveError : ENOTDIR;
    } else if (!FileIO::CreateFolderChain(folder.c_str())) {
        error = errno;  // why the folder could not be made
    }
    if (FileIO::Os::FirstRefusal(folder.c_str(), "cache not kept")) {
        FileIO::LogFileProblem(
            "Converted images could not be written in %s: %s; each texture is converted again when it loads.",
            folder.c_str(), std::strerror(error));
    }
}

}  // namespace

// A power of two has a single bit set, so clearing the lowest set bit leaves 0: 16 & 15 is 0, but
// 12 & 11 is 8. Zero and negative values are refused first.
bool ConvertedImageCache::IsPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// One power-of-two side is enough to leave the image alone: 256 x 300 is kept, 300 x 200 is
// converted.
bool ConvertedImageCache::NeedsConversion(int width, int height) {
    return !IsPowerOfTwo(width) && !IsPowerOfTwo(height);
}

// Doubles while the result stays strictly below the value, so 300 gives 256, and 256 itself gives
// 128.
int ConvertedImageCache::PowerOfTwoBelow(int value) {
    int p = 1;
    while (p * 2 < value && p < (1 << 30))
        p *= 2;
    return p;
}

FileIO::Path ConvertedImageCache::GetConvertedPath(const FileIO::Path& source) {
    const BasicType::InternString project("project");
    FileIO::Path folder;
    folder.SetAliased(project, "Temp/Converted");
    if (!FileIO::Os::IsFolder(folder.GetWindowsPath().GetText()))
        folder.CreateFolders();
    // The source's folder and extension are left out, so a/wood.png and b/wood.tga share
    // Assets_wood.png and overwrite each other; the record tells whose image is in it.
    std::string relative = "Temp/Converted/Assets_";
    relative += source.GetNameWithoutExtension().GetText();
    relative += ".png";
    FileIO::Path cache;
    cache.SetAliased(project, relative.c_str());
    return cache;
}

std::string ConvertedImageCache::SourceRecordOf(const FileIO::Path& source) {
    return std::string(source.GetRelative().GetText());
}

// Walks the chunks after the 8-byte signature up to the first matching record or IEND. A chunk is
// a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence 12 bytes beside the data.
bool ConvertedImageCache::ReadSourceRecord(const FileIO::Path& png, std::string& record) {
    record.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(png, bytes) || bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0)
        return false;
    const size_t keywordBytes = sizeof(kRecordKeyword);  // with its zero separator
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = ReadBigEndian(&bytes[at]);
        // The loop condition keeps this subtraction from wrapping; a length that runs past the end
        // of the file ends the search.
        if (length > bytes.size() - at - 12)
            return false;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = &bytes[at + 8];
        // The keyword is compared with its zero byte, so a longer keyword that merely starts the
        // same does not match.
        if (std::memcmp(type, "tEXt", 4) == 0 && length >= keywordBytes &&
            std::memcmp(data, kRecordKeyword, keywordBytes) == 0) {
            record.assign(reinterpret_cast<const char*>(data) + keywordBytes, length - keywordBytes);
            return true;
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at += 12 + size_t(length);
    }
    return false;
}

// Rewrites the whole file with one more chunk. An older record is not removed, but the new one
// lands in front of it and is the one ReadSourceRecord finds.
bool ConvertedImageCache::WriteSourceRecord(const FileIO::Path& png, const std::string& record) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(png, bytes) || bytes.size() < 8 + 12 ||
        std::memcmp(bytes.data(), kPngSignature, 8) != 0)
        return false;
    // The record goes right after the header chunk, which every PNG starts with.
    const uint32_t headerLength = ReadBigEndian(&bytes[8]);
    if (std::memcmp(&bytes[12], "IHDR", 4) != 0 || headerLength > bytes.size() - 8 - 12)
        return false;
    const size_t insertAt = 8 + 12 + size_t(headerLength);
    std::vector<uint8_t> chunk(12 + sizeof(kRecordKeyword) + record.size());
    // A record of 5 characters gives 7 + 5 = 12 data bytes in a 24-byte chunk, with the checksum
    // at offset 20.
    const uint32_t length = uint32_t(sizeof(kRecordKeyword) + record.size());
    WriteBigEndian(&chunk[0], length);
    std::memcpy(&chunk[4], "tEXt", 4);
    std::memcpy(&chunk[8], kRecordKeyword, sizeof(kRecordKeyword));
    std::memcpy(&chunk[8 + sizeof(kRecordKeyword)], record.data(), record.size());
    // The PNG checksum covers type and data but not the length field, so it starts at offset 4.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &chunk[4], uInt(4 + length));
    WriteBigEndian(&chunk[8 + length], uint32_t(crc));
    bytes.insert(bytes.begin() + std::ptrdiff_t(insertAt), chunk.begin(), chunk.end());
    return WriteWholeFile(png, bytes);
}

std::unique_ptr<TexImage::TextureImageBase> ConvertedImageCache::Convert(const FileIO::Path& source,
                                                                         int& width, int& height,
                                                                         const Resampler& resample) {
    if (!NeedsConversion(width, height))
        return nullptr;
    const int newWidth = PowerOfTwoBelow(width);
    const int newHeight = PowerOfTwoBelow(height);
    const FileIO::Path cache = GetConvertedPath(source);
    // Written into the file after a successful save; a cache file without it is not taken as
    // fresh.
    const std::string record = SourceRecordOf(source);
    std::string stored;
    // Equal times count as stale. The cache file is read only once the time test has passed.
    const bool fresh = FileIO::Path::GetModifiedTime(cache) > FileIO::Path::GetModifiedTime(source) &&
                       ReadSourceRecord(cache, stored) && stored == record;
    if (fresh) {
        std::unique_ptr<TexImage::TextureImageBase> cached(
            TexImage::CreateTextureImage(BasicType::String("png"), cache));
        // A file that does not decode, or has another size than the source now needs, falls
        // through to a new conversion.
        if (cached && cached->GetWidth() == newWidth && cached->GetHeight() == newHeight) {
            width = newWidth;
            height = newHeight;
            return cached;
        }
    }
    std::unique_ptr<TexImage::TextureImagePNG> converted(new TexImage::TextureImagePNG());
    if (!resample(*converted, newWidth, newHeight))
        return nullptr;
    // A cache that cannot be written leaves the converted image in use for this load.
    if (converted->Save(cache, BasicType::String("png")))
        WriteSourceRecord(cache, record);
    else
        TellNotKept(cache, errno);
    width = newWidth;
    height = newHeight;
    return converted;
}

}  // namespace Resource
}  // namespace Tovra
