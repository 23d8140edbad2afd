#pragma once
// Translated shaders kept between runs, one file per compile request, so that a
// start does not translate every stage from HLSL again. An entry is keyed by the
// whole request (source text with its includes already expanded, source name,
// entry point, target, flags) and by the translator's version; it is checked in full before
// use, and a damaged one is translated again and replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovra {
namespace Gpu {
namespace ShaderCache {

// The folder of the entries: the one set here, else $XDG_CACHE_HOME/vistaleaf,
// else $HOME/.cache/vistaleaf. An empty text goes back to the default.
void SetFolder(const std::string& folder);
std::string GetFolder();

// Translations this process ran (compile requests the cache did not answer).
uint64_t GetTranslationCount();
void CountTranslation();

// The key text of one compile request (the source name prefixes messages).
std::string MakeKey(const char* source, size_t length, const char* sourceName, const char* entryPoint,
                    const char* target, uint32_t flags1, uint32_t flags2);
// The file that holds the entry of a key.
std::string EntryPath(const std::string& key);

// True with the stored messages and byte code when a sound entry of the key
// exists; a damaged entry logs one line and answers false.
bool Load(const std::string& key, std::string* messages, std::vector<uint8_t>* code);
// Writes the entry under a temporary name and renames it into place. A folder
// that cannot be written is logged once; nothing fails.
void Store(const std::string& key, const std::string& messages, const std::vector<uint8_t>& code);

}  // namespace ShaderCache
}  // namespace Gpu
}  // namespace Tovra
