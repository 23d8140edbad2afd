#pragma once
// Where a shader's text comes from and what the engine reads out of it. The
// compiler is never asked for reflection: the vertex inputs (struct VS_INPUT),
// the constants (cbuffer SHADER_EXTERN, packed tightly) and the texture slots
// (Texture2D/3D/Cube with a register) are scanned from the source itself.
#include <cstdint>
#include <vector>

#include "foundation/InternString.h"
#include "foundation/String.h"
#include "platform/gpu/GpuTypes.h"

namespace Tovra {
namespace Renderer {

using BasicType::InternString;
using BasicType::String;

enum ShaderType : int32_t {
    TypeNone = 0,
    TypeFloat,
    TypeFloat2,
    TypeFloat3,
    TypeFloat4,
    TypeFloat3x3,
    TypeFloat4x4,
    TypeFloat3x4,
    TypeFloat4x3,
    TypeInt,
    ShaderTypeCount
};

// The HLSL name of a type-table index; "Unknown" outside the table.
const char* ShaderTypeName(int32_t type);
int32_t ShaderTypeComponents(int32_t type);
// -1 when the token is not exactly a type name.
int32_t ShaderTypeFromName(const char* token);
constexpr int ShaderSemanticCount = 16;
const char* ShaderSemanticName(int32_t semantic);

struct ShaderAttributeRecord {
    int32_t order = 0;
    int32_t type = 0;
    int32_t semantic = 0;
    int32_t semanticIndex = 0;
    int32_t size = 0;
    int32_t offset = 0;
    InternString name;
};

struct ShaderUniformRecord {
    int32_t index = 0;
    int32_t type = 0;
    int32_t size = 0;
    InternString name;
    int32_t offset = 0;
    int32_t arraySize = 1;
    // The stage's pass (ShaderUniformArray::pass) that last wrote it: written in this
    // pass when equal, so a new pass needs no walk over the records.
    uint32_t assignedPass = 0;
    // Where the bytes that may not be zero end (an image offset): a shorter write then needs no
    // check of the tail past it, which every draw's fixed-width providers would repeat.
    int32_t valueEnd = INT32_MAX;
    // Bytes possibly not zero: zeroed again when a pass leaves the constant unwritten.
    bool holdsValue = false;
    // The stage's code names it beyond its declaration; only such constants are uploaded.
    bool read = true;
    // A decision of the stage's copies reads it: a change of its bytes may pick another copy.
    bool decides = false;
    // The stage's change serial when its bytes or holdsValue last changed (ShaderImpl::changeSerial).
    uint64_t changedAt = 0;
};

struct ShaderSamplerRecord {
    int32_t index = 0;
    InternString name;
    int32_t slot = 0;
};

// Records kept sorted by the identity of their interned name.
template <class R>
class ShaderRecordArray {
public:
    int GetCount() const { return static_cast<int>(records.size()); }
    R& operator[](int i) { return records[static_cast<size_t>(i)]; }
    const R& operator[](int i) const { return records[static_cast<size_t>(i)]; }
    int IndexOf(const InternString& name) const;
    void Insert(const R& record);
    void Clear() { records.clear(); }

private:
    std::vector<R> records;
};

using ShaderAttributeArray = ShaderRecordArray<ShaderAttributeRecord>;
using ShaderSamplerArray = ShaderRecordArray<ShaderSamplerRecord>;

// The constants of one stage and their CPU image.
class ShaderUniformArray : public ShaderRecordArray<ShaderUniformRecord> {
public:
    int32_t byteSize = 0;
    std::vector<uint8_t> cpuCopy;  // empty when byteSize is 0
    // The current pass of constant writes (see ShaderUniformRecord::assignedPass); never 0.
    uint32_t pass = 1;

    bool Assigned(const ShaderUniformRecord& record) const { return record.assignedPass == pass; }
    // Starts a pass: every record reads as not written.
    void NextPass() {
        if (++pass != 0)
            return;
        for (int i = 0; i < GetCount(); ++i)
            (*this)[i].assignedPass = 0;
        pass = 1;
    }
};

// A String from length-bounded text (file contents, tokens).
void AssignRange(String& out, const char* bytes, int length);

using VertexDecl11Array = std::vector<Gpu::InputElementDesc>;

class ShaderSource {
public:
    static bool LoadVertexSource(const char* name, String& out);
    static bool LoadPixelSource(const char* name, String& out);
    // The same text without the log line a missing file gives (for work done ahead of the load).
    static bool ReadStageSource(const char* name, bool vertex, String& out);
    // Relative texts under the shader folder: "%s.Vertex.hls", "%s.Pixel.hls".
    static String VertexSourcePath(const char* name);
    static String PixelSourcePath(const char* name);
    // Replaces every "#include" line by the named file of the shader folder;
    // always true. Included files are not searched again.
    static bool ExpandIncludes(const String& source, String& out);

    // Every shader file and include is read through the "shader" alias, which
    // the engine configuration points at one set in the engine data. Setting a
    // plain folder is for tools and tests; null points it back at the
    // configured set, as a shader-set reload does.
    static void SetShaderFolder(const char* folder);
    static String GetShaderFolder();
    // The file of a relative text in the shader folder; false for a text that
    // would leave the folder.
    static bool ResolvePath(const char* relative, String& out);
};

class ShaderSourceScanner {
public:
    static bool NextToken(const char* text, int end, int& position, String& token);
    static bool ScanVertexInput(const String& text, ShaderAttributeArray& attributes,
                                VertexDecl11Array& elements, String& message);
    static bool ScanConstantBuffer(const String& text, ShaderUniformArray& uniforms, String& message);
    static bool ScanSamplers(const String& text, ShaderSamplerArray& samplers, String& message);
};

struct ShaderRemapRecord {
    InternString name;
    InternString replacement;
};

// Per-stage renaming of shaders. Nothing adds records, so every name passes
// unchanged; the first use logs the device switches it would have chosen by.
class ShaderRemapTable {
public:
    void Remap(String& name) const;
    ShaderRecordArray<ShaderRemapRecord> records;
};

class VertexShaderRemapTable {
public:
    static ShaderRemapTable& Instance();
};

class PixelShaderRemapTable {
public:
    static ShaderRemapTable& Instance();
};

template <class R>
int ShaderRecordArray<R>::IndexOf(const InternString& name) const {
    const char* key = name.GetPooled();
    size_t lo = 0, hi = records.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const char* at = records[mid].name.GetPooled();
        if (at == key)
            return static_cast<int>(mid);
        if (at < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

template <class R>
void ShaderRecordArray<R>::Insert(const R& record) {
    size_t at = 0;
    while (at < records.size() && records[at].name.GetPooled() <= record.name.GetPooled())
        ++at;
    records.insert(records.begin() + static_cast<long>(at), record);
}

}  // namespace Renderer
}  // namespace Tovra
