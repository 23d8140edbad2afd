/*
 * Hands out code objects for Python source texts, taking them from a file in the shader cache
 * folder when it holds the same text for the same Python, and compiling them otherwise. The first
 * CodeOf reads the file into the stored map; each text that is served or compiled then joins the
 * used list, and Save writes that list, not the map. One state object carries all this between
 * calls without a lock of its own. Save does nothing until a CodeOf has read the file, and it
 * needs the interpreter still running.
 */
#include <Python.h>
#include <marshal.h>

#include "script/EngineCodeCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Debugger.h"
#include "foundation/OsFileSystem.h"
#include "platform/gpu/ShaderCache.h"
#include "script/EngineCodeCacheFile.h"

namespace Tovra {
namespace Script {
namespace EngineCodeCache {

namespace {

struct CodeCacheState {
    // Set once the file has been tried, whatever came of it, so a missing or refused file is not
    // opened again at each CodeOf.
    bool read = false;
    bool changed = false;  // compiled a text the file did not hold, or the file was unusable
    std::string path;
    std::unordered_map<std::string, std::string> stored;  // text -> marshalled code, as read
    std::vector<EngineCodeCacheFile::Entry> used;         // this run's texts, in order
    // Text to its position in used, so that a text asked for twice is written once.
    std::unordered_map<std::string, size_t> usedIndex;
};

CodeCacheState& CacheState() {
    static CodeCacheState state;
    return state;
}

// Its version, byte-code magic, marshal format and optimisation level (which changes what compiles).
std::string CodeCachePythonTag() {
    long optimize = 0;
    if (PyObject* flags = PySys_GetObject("flags")) {  // borrowed
        if (PyObject* level = PyObject_GetAttrString(flags, "optimize")) {
            optimize = PyLong_AsLong(level);
            Py_DECREF(level);
        }
        // A failed attribute read or conversion leaves an error set, which would otherwise surface
        // in a later, unrelated call.
        PyErr_Clear();
    }
    const char* version = Py_GetVersion();
    // Only the number before the first space counts; the build details after it do not make a file
    // foreign.
    const char* space = std::strchr(version, ' ');
    const std::string number = space ? std::string(version, space) : std::string(version);
    return "Python " + number + ", magic " + std::to_string(PyImport_GetMagicNumber()) + ", marshal " +
           std::to_string(Py_MARSHAL_VERSION) + ", optimize " + std::to_string(optimize);
}

std::string CachePath() {
    const std::string folder = Gpu::ShaderCache::GetFolder();
    return folder.empty() ? std::string() : folder + "/python-classes.vlpyc";
}

void ReadCacheFile(CodeCacheState& state) {
    state.read = true;
    state.path = CachePath();
    if (state.path.empty()) {
        // Without a folder each text is compiled, and Save stops at the empty path.
        return;
    }
    std::FILE* file = std::fopen(state.path.c_str(), "rb");
    if (!file) {
        state.changed = true;  // not written yet
        return;
    }
    std::string bytes;
    struct stat info;
    bool whole = false;
    // The size is checked before the buffer grows, so an oversized file costs no memory.
    if (fstat(fileno(file), &info) == 0 &&
        static_cast<uint64_t>(info.st_size) <= EngineCodeCacheFile::kMaxFileBytes) {
        bytes.resize(static_cast<size_t>(info.st_size));
        // An empty file counts as whole here; Parse then refuses it as too short.
        whole = bytes.empty() || std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    std::vector<EngineCodeCacheFile::Entry> entries;
    std::string why = whole ? std::string() : std::string("too large or unreadable");
    const EngineCodeCacheFile::ReadResult result =
        whole ? EngineCodeCacheFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                           CodeCachePythonTag(), &entries, &why)
              : EngineCodeCacheFile::ReadResult::Damaged;
    if (result == EngineCodeCacheFile::ReadResult::OtherPython) {
        Debugger::Log(
            "Python: the class cache %s was written by another Python (%s); compiling the classes again",
            state.path.c_str(), why.c_str());
    } else if (result == EngineCodeCacheFile::ReadResult::Damaged) {
        Debugger::Log("Python: the class cache %s is damaged (%s); compiling the classes again",
                      state.path.c_str(), why.c_str());
    }
    if (result != EngineCodeCacheFile::ReadResult::Read) {
        // Nothing of a refused file is kept, and Save replaces it even if no text gets compiled.
        state.changed = true;
        return;
    }
    for (EngineCodeCacheFile::Entry& entry : entries) {
        state.stored[std::move(entry.text)] = std::move(entry.code);
    }
}

// A new reference to the stored code of text, or null (the interpreter's error cleared).
PyObject* StoredCode(CodeCacheState& state, const std::string& text) {
    const auto found = state.stored.find(text);
    if (found == state.stored.end()) {
        return nullptr;
    }
    const std::string& bytes = found->second;
    PyObject* code = PyMarshal_ReadObjectFromString(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
    // Marshal can hold any kind of object, so one that reads back well but is no code object is
    // dropped like a failed read.
    if (code != nullptr && PyCode_Check(code)) {
        return code;
    }
    Py_XDECREF(code);
    PyErr_Clear();
    Debugger::Log("Python: an entry of the class cache %s does not read back; compiling it again",
                  state.path.c_str());
    // Comes last because bytes refers into this entry. With the entry gone, the next request
    // compiles without logging again.
    state.stored.erase(found);
    state.changed = true;
    return nullptr;
}

// The first marshalled form of a text stays and later ones are dropped, which keeps used free of
// duplicates and in order of first use.
void KeepUsed(CodeCacheState& state, const std::string& text, std::string marshalled) {
    if (state.usedIndex.count(text) != 0) {
        return;
    }
    state.usedIndex.emplace(text, state.used.size());
    state.used.push_back(EngineCodeCacheFile::Entry{text, std::move(marshalled)});
}

}  // namespace

PyObject* CodeOf(const char* text) {
    CodeCacheState& state = CacheState();
    if (!state.read) {
        ReadCacheFile(state);
    }
    const std::string source = text != nullptr ? text : "";
    if (PyObject* code = StoredCode(state, source)) {
        // The entry surely exists after StoredCode succeeded, so the lookup adds nothing; its
        // bytes are copied as read, not marshalled again.
        KeepUsed(state, source, state.stored[source]);
        return code;
    }
    PyObject* code = Py_CompileString(source.c_str(), "<string>", Py_file_input);
    // The compile error stays set for the caller, and the text is not recorded.
    if (code == nullptr) {
        return nullptr;
    }
    PyObject* marshalled = PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION);
    if (marshalled != nullptr && PyBytes_Check(marshalled)) {
        KeepUsed(
            state, source,
            std::string(PyBytes_AS_STRING(marshalled), static_cast<size_t>(PyBytes_GET_SIZE(marshalled))));
        state.changed = true;
    } else {
        // Failing to marshal costs only the cache entry: the code is still returned, so no error
        // may stay set beside it.
        PyErr_Clear();
    }
    Py_XDECREF(marshalled);
    return code;
}

void Save() {
    CodeCacheState& state = CacheState();
    // Building the tag reads the interpreter's flags, hence the last condition.
    if (!state.read || !state.changed || state.path.empty() || !Py_IsInitialized()) {
        return;
    }
    // Cleared before the attempt, so a failed write is not repeated until something else sets the
    // flag.
    state.changed = false;
    // If the file held ten texts and this run used three of them and compiled one more, the new
    // file holds four.
    const std::string bytes = EngineCodeCacheFile::Build(state.used, CodeCachePythonTag());
    const std::string folder = state.path.substr(0, state.path.rfind('/'));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Under a name of this process, renamed into place: a reader sees a whole file or none.
    const std::string temporary = state.path + "." + std::to_string(getpid()) + ".tmp";
    if (!error && !FileIO::Os::MayReplace(state.path.c_str())) {
        return;  // told already
    }
    std::FILE* file = error ? nullptr : FileIO::Os::OpenRegular(temporary.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the condition so that it also happens after a short write; its result
    // counts because buffered bytes may fail only at this point.
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), state.path.c_str()) != 0) {
        Debugger::Log("Python: the class cache %s cannot be written (%s)", state.path.c_str(),
                      error ? error.message().c_str() : std::strerror(errno));
        std::remove(temporary.c_str());
    }
}

// Also drops used texts that Save has not written yet.
void Forget() {
    CacheState() = CodeCacheState();
}

std::string PythonTag() {
    return CodeCachePythonTag();
}

// Asks for the folder at each call, while Save uses the path fixed when the file was read.
std::string FilePath() {
    return CachePath();
}

}  // namespace EngineCodeCache
}  // namespace Script
}  // namespace Tovra
