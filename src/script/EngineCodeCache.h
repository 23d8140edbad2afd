#pragma once
// The engine's Python texts (the start-up support code and the engine class texts) kept compiled
// in the cache folder between runs, so that a start does not parse and compile them again. An
// entry is used only for the very same text under the same Python; a damaged, truncated or
// foreign file is logged once, ignored and written again.
#include <string>

struct _object;
typedef struct _object PyObject;

namespace Tovra {
namespace Script {
namespace EngineCodeCache {

// A new reference to the code object of text, compiled as "<string>" for the whole file; from the
// cache when it holds the same text, else compiled and kept for Save. Null, with the interpreter's
// error set, when the text does not compile.
PyObject* CodeOf(const char* text);
// Writes the cache file when this run compiled a text it did not hold or found the file unusable;
// a folder that cannot be written is logged, nothing fails.
void Save();
// The file as kept in the folder: the next CodeOf reads it again (tests).
void Forget();
// "<cache folder>/python-classes.vlpyc"; empty without a cache folder.
std::string FilePath();
// The Python the code objects belong to: its version, byte-code magic, marshal format and
// optimisation level (which changes what compiles). The interpreter must run.
std::string PythonTag();

}  // namespace EngineCodeCache
}  // namespace Script
}  // namespace Tovra
