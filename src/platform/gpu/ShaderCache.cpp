/*
 * Keeps finished translations on disk so that a later run can answer the same compile request
 * without translating. MakeKey writes a request out as one text, EntryPath hashes that text into a
 * file name inside the folder GetFolder picks, and Store and Load write and check the file of that
 * name. A file holds a fixed header, then the key, the messages and the byte code. Callers see no
 * errors: Load answers false and Store just returns, so the cost of a failure is another
 * translation. Shared state is the folder override, behind a mutex, and three atomics.
 */
#include "platform/gpu/ShaderCache.h"

#include <glslang/build_info.h>
#include <spirv_cross_c.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "foundation/Debugger.h"
#include "foundation/Fnv1a.h"
#include "foundation/OsFileSystem.h"

namespace Tovra {
namespace Gpu {
namespace ShaderCache {

namespace {

// Raised whenever the translation or the byte-code format changes, so that an
// engine update never reads entries an older engine wrote.
constexpr uint32_t kTranslatorRevision = 1;
// Checked in the header and not part of the key, so a file of another format keeps its name, is
// reported as damaged and gets replaced by the next Store.
constexpr uint32_t kEntryFormat = 1;
constexpr char kEntryMagic[8] = {'V', 'L', 'S', 'H', 'A', 'D', 'C', '\0'};
// Far above any real entry (a stage's source plus its GLSL); a larger file is damaged.
constexpr uint64_t kMaxEntryBytes = 8u << 20;

// Stored in the machine's own byte order, followed by key, messages and code without separators;
// the three lengths are the only way to tell where one part ends.
struct EntryHeader {
    char magic[8];
    uint32_t format;
    uint32_t keyLength;
    uint32_t messagesLength;
    uint32_t codeLength;
    uint64_t keyHash;
    uint64_t checksum;
};
// 8 + 4 * 4 + 2 * 8 = 40 bytes, so there is no padding that would reach the file uninitialized.
static_assert(sizeof(EntryHeader) == 40, "entry header is written as is");

std::mutex folderMutex;
std::string folderOverride;
std::atomic<uint64_t> translations{0};
std::atomic<uint64_t> tempCounter{0};
std::atomic<bool> writeFailureLogged{false};

// One running hash over the three parts: each call continues from the previous result, so Store
// and Load must feed them in the same order.
uint64_t PayloadChecksum(const std::string& key, const std::string& messages, const uint8_t* code,
                         size_t codeLength) {
    uint64_t hash = Fnv1a(key.data(), key.size());
    hash = Fnv1a(messages.data(), messages.size(), hash);
    return Fnv1a(code, codeLength, hash);
}

// The length before the value keeps fields apart even when a value holds '=' or a line break:
// entry "main" becomes "entry=4:main" and a newline. Without it two different requests could give
// the same key.
void AppendField(std::string* key, const char* name, const std::string& value) {
    key->append(name);
    key->push_back('=');
    key->append(std::to_string(value.size()));
    key->push_back(':');
    key->append(value);
    key->push_back('\n');
}

// Part of every key, so a change of library or revision leads to other file names and old entries
// are simply not found. The glslang numbers are fixed at build time, the SPIRV-Cross ones are
// asked from the library at run time.
std::string TranslatorVersion() {
    unsigned major = 0, minor = 0, patch = 0;
    spvc_get_version(&major, &minor, &patch);
    char text[128];
    std::snprintf(text, sizeof text, "revision %u, glslang %d.%d.%d%s, SPIRV-Cross %u.%u.%u",
                  kTranslatorRevision, GLSLANG_VERSION_MAJOR, GLSLANG_VERSION_MINOR, GLSLANG_VERSION_PATCH,
                  GLSLANG_VERSION_FLAVOR, major, minor, patch);
    return text;
}

void LogDamaged(const std::string& path, const char* why) {
    Debugger::Debugger::Instance()->Log("GPU: shader cache entry %s is damaged (%s); translating again",
                                        path.c_str(), why);
}

void LogWriteFailure(const std::string& folder, const char* why) {
    // exchange hands back the old value, so of several threads that fail together only one logs.
    if (!writeFailureLogged.exchange(true)) {
        Debugger::Debugger::Instance()->Log(
            "GPU: shader cache folder %s cannot be written (%s); shaders are translated on every start",
            folder.c_str(), why);
    }
}

bool ReadExactly(std::FILE* file, void* data, size_t size) {
    // An empty part counts as read without calling fread, since an empty vector may hand out a
    // null pointer.
    return size == 0 || std::fread(data, 1, size, file) == size;
}

}  // namespace

void SetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    folderOverride = folder;
    // A new folder may fail for its own reason, so it gets its own log line.
    writeFailureLogged = false;
}

std::string GetFolder() {
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        if (!folderOverride.empty()) {
            return folderOverride;
        }
    }
    // Relative cache homes are ignored, as the base-directory rules ask.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/') {
        return std::string(cacheHome) + "/vistaleaf";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/.cache/vistaleaf";
    }
    // Empty means there is no cache: EntryPath then answers empty too, Load misses and Store
    // writes nothing.
    return std::string();
}

uint64_t GetTranslationCount() {
    return translations.load();
}

void CountTranslation() {
    ++translations;
}

std::string MakeKey(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                    const char* target, uint32_t flags1, uint32_t flags2) {
    std::string key;
    key.reserve(length + 256);
    AppendField(&key, "translator", TranslatorVersion());
    // A null name gives the same field as an empty one, "name=0:", so both share an entry.
    AppendField(&key, "name", sourceName ? sourceName : "");
    AppendField(&key, "entry", entryPoint ? entryPoint : "");
    AppendField(&key, "target", target ? target : "");
    AppendField(&key, "flags", std::to_string(flags1) + "," + std::to_string(flags2));
    // Copied by length, not up to a zero byte, so the whole source counts in the key.
    AppendField(&key, "source", std::string(source ? source : "", source ? length : 0));
    return key;
}

std::string EntryPath(const std::string& key) {
    const std::string folder = GetFolder();
    if (folder.empty()) {
        return std::string();
    }
    char name[32];
    // Slash, 16 hex digits, ".vlshader" and the closing zero take 27 of the 32 bytes.
    std::snprintf(name, sizeof name, "/%016llx.vlshader",
                  static_cast<unsigned long long>(Fnv1a(key.data(), key.size())));
    return folder + name;
}

bool Load(const std::string& key, std::string* messages, std::vector<uint8_t>* code) {
    const std::string path = EntryPath(key);
    if (path.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;  // not written yet
    }
    // Closes the file on each of the many returns below.
    struct FileCloser {
        std::FILE* file;
        ~FileCloser() { std::fclose(file); }
    } closer{file};

    struct stat info;
    if (fstat(fileno(file), &info) != 0) {
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size > kMaxEntryBytes) {
        LogDamaged(path, "too large");
        return false;
    }
    EntryHeader header;
    // The size test comes first, as the subtraction of the header size further down would wrap for
    // a shorter file.
    if (size < sizeof header || !ReadExactly(file, &header, sizeof header)) {
        LogDamaged(path, "truncated header");
        return false;
    }
    if (std::memcmp(header.magic, kEntryMagic, sizeof kEntryMagic) != 0 || header.format != kEntryFormat) {
        LogDamaged(path, "not an entry of this format");
        return false;
    }
    // Widened to 64 bits before adding, so three large 32-bit lengths cannot wrap to a small sum.
    // Once the sum matches the file size, the buffers allocated below stay under kMaxEntryBytes.
    const uint64_t payload = uint64_t(header.keyLength) + header.messagesLength + header.codeLength;
    if (payload != size - sizeof header) {
        LogDamaged(path, "length does not match");
        return false;
    }
    if (header.keyLength != key.size() || header.keyHash != Fnv1a(key.data(), key.size())) {
        return false;  // another request with the same file name: replaced by this one
    }
    std::string storedKey(header.keyLength, '\0');
    std::string storedMessages(header.messagesLength, '\0');
    std::vector<uint8_t> storedCode(header.codeLength);
    if (!ReadExactly(file, &storedKey[0], storedKey.size()) ||
        !ReadExactly(file, &storedMessages[0], storedMessages.size()) ||
        !ReadExactly(file, storedCode.data(), storedCode.size())) {
        LogDamaged(path, "truncated");
        return false;
    }
    if (PayloadChecksum(storedKey, storedMessages, storedCode.data(), storedCode.size()) != header.checksum) {
        LogDamaged(path, "checksum mismatch");
        return false;
    }
    // The file name is only a 64-bit hash, so a different key of equal length and hash can still
    // get here; only the full comparison tells them apart.
    if (storedKey != key) {
        return false;
    }
    *messages = std::move(storedMessages);
    *code = std::move(storedCode);
    return true;
}

void Store(const std::string& key, const std::string& messages, const std::vector<uint8_t>& code) {
    const std::string path = EntryPath(key);
    if (path.empty()) {
        LogWriteFailure("(none)", "no cache folder: HOME and XDG_CACHE_HOME are unset");
        return;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    if (uint64_t(sizeof(EntryHeader)) + key.size() + messages.size() + code.size() > kMaxEntryBytes) {
        return;  // would read back as damaged
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        LogWriteFailure(folder, error.message().c_str());
        return;
    }
    EntryHeader header;
    std::memcpy(header.magic, kEntryMagic, sizeof kEntryMagic);
    header.format = kEntryFormat;
    header.keyLength = static_cast<uint32_t>(key.size());
    header.messagesLength = static_cast<uint32_t>(messages.size());
    header.codeLength = static_cast<uint32_t>(code.size());
    header.keyHash = Fnv1a(key.data(), key.size());
    header.checksum = PayloadChecksum(key, messages, code.data(), code.size());

    // A unique temporary name per process and call: readers only ever see a
    // whole entry, whichever writer renames last.
    const std::string temporary = path + "." + std::to_string(getpid()) + "." +
                                  std::to_string(tempCounter.fetch_add(1)) + ".tmp";
    if (!FileIO::Os::MayReplace(path.c_str())) {
        return;  // told already
    }
    std::FILE* file = FileIO::Os::OpenRegular(temporary.c_str(), "wb");
    if (!file) {
        LogWriteFailure(folder, std::strerror(errno));
        return;
    }
    bool written = std::fwrite(&header, sizeof header, 1, file) == 1 &&
                   std::fwrite(key.data(), 1, key.size(), file) == key.size() &&
                   std::fwrite(messages.data(), 1, messages.size(), file) == messages.size() &&
                   std::fwrite(code.data(), 1, code.size(), file) == code.size();
    // fclose stands first so that it runs even after a failed write, and its result counts because
    // buffered bytes may reach the disk only then.
    written = std::fclose(file) == 0 && written;
    // The temporary file lies in the same folder as the entry, so rename swaps it in without
    // copying; after a failure it is removed so that no leftovers pile up.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        LogWriteFailure(folder, std::strerror(errno));
        std::remove(temporary.c_str());
    }
}

}  // namespace ShaderCache
}  // namespace Gpu
}  // namespace Tovra
