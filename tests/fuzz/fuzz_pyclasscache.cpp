// Fuzz target: the compiled class-text cache file as read from the cache folder: parsed for one
// Python; what reads back is written again and must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "script/EngineCodeCacheFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tovra::Script;
    const std::string tag = "Python 3.11.7, magic 3495, marshal 4, optimize 0";
    std::vector<EngineCodeCacheFile::Entry> entries;
    std::string why;
    if (EngineCodeCacheFile::Parse(data, size, tag, &entries, &why) != EngineCodeCacheFile::ReadResult::Read) {
        return 0;
    }
    const std::string again = EngineCodeCacheFile::Build(entries, tag);
    std::vector<EngineCodeCacheFile::Entry> reread;
    if (EngineCodeCacheFile::Parse(reinterpret_cast<const uint8_t*>(again.data()), again.size(), tag, &reread,
                                   &why) != EngineCodeCacheFile::ReadResult::Read ||
        reread.size() != entries.size()) {
        std::abort();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (reread[i].text != entries[i].text || reread[i].code != entries[i].code) {
            std::abort();
        }
    }
    return 0;
}
