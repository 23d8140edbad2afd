/*
 * Finds a shader's text by name and reads out of it what is needed to bind the shader. Loading
 * runs the name through the stage's remap table, resolves the file under the shader folder, reads
 * it whole and pastes in its includes. The scanners work on a text in separate passes over one
 * shared tokenizer and fill arrays sorted by name pointer, so declaration order survives only in
 * the records' own order and index fields. Sizes are counted in 4-byte components, offsets in
 * bytes.
 */
#include "render/ShaderSource.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Resource/ConfigFile.h"
#include "Resource/ResourcePath.h"
#include "foundation/Debugger.h"
#include "render/Context.h"
#include "render/RenderDevice.h"

namespace Tovra {
namespace Renderer {

namespace {

struct TypeEntry {
    const char* name;
    int32_t components;
    Gpu::Format format;
};

// Row order must match the ShaderType enum, because a type's number is its row. Unknown marks the
// types that have no vertex input format here.
const TypeEntry kTypes[ShaderTypeCount] = {
    {"none", 0, Gpu::Format::Unknown},
    {"float", 1, Gpu::Format::R32Float},
    {"float2", 2, Gpu::Format::R32G32Float},
    {"float3", 3, Gpu::Format::R32G32B32Float},
    {"float4", 4, Gpu::Format::R32G32B32A32Float},
    {"float3x3", 9, Gpu::Format::Unknown},
    {"float4x4", 16, Gpu::Format::Unknown},
    {"float3x4", 12, Gpu::Format::Unknown},
    {"float4x3", 12, Gpu::Format::Unknown},
    {"int", 1, Gpu::Format::Unknown},
};

// A semantic's number is its position here. The input element descriptions keep pointers to these
// strings, so they must live as long as the program.
const char* const kSemantics[ShaderSemanticCount] = {
    "SV_Target", "SV_POSITION", "POSITION",   "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD",
    "TANGENT",   "BINORMAL",    "TESSFACTOR", "POSITIONT",   "COLOR",        "FOG",    "DEPTH", "SAMPLE",
};

constexpr int kTextureSlots = 16;

// False only when the file can't be opened; an empty file gives an empty text and true. Binary
// mode leaves the line ends as they are, which ExpandIncludes allows for.
bool ReadWholeFile(const String& path, String& out) {
    std::ifstream in(path.GetText(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    AssignRange(out, text.data(), static_cast<int>(text.size()));
    return true;
}

bool IsBlank(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// strchr also finds the terminating zero, hence the second test. Braces are not in the set, so
// they must stand apart from words: "VS_INPUT {" gives two tokens, "VS_INPUT{" a single one that
// the scanners pass over.
bool IsDelimiter(char c) {
    return std::strchr("(),:;=[]", c) != nullptr && c != 0;
}

// On false, out is untouched. A missing file and a path that ResolvePath refuses end alike; the
// log names the full path or, when none was made, the relative one.
bool LoadStageSource(const char* name, String& out, ShaderRemapTable& table, bool vertex,
                     bool report = true) {
    String remapped(name);
    table.Remap(remapped);
    const String relative = vertex ? ShaderSource::VertexSourcePath(remapped.GetText())
                                   : ShaderSource::PixelSourcePath(remapped.GetText());
    String path;
    String text;
    const bool inside = ShaderSource::ResolvePath(relative.GetText(), path);
    if (!inside || !ReadWholeFile(path, text)) {
        if (!report)
            return false;
        Debugger::Instance()->Log(
            vertex ? "Cannot Load Vertex Shader File %s %s" : "Cannot Load Pixel Shader File %s %s", name,
            inside ? path.GetText() : relative.GetText());
        return false;
    }
    return ShaderSource::ExpandIncludes(text, out);
}

// Runs once per stage, from the static in Instance, so the log shows the switches as they were at
// first use, or zeros when there was no device. The table is never deleted, so references to it
// hold even while statics are destroyed at exit.
ShaderRemapTable& MakeRemapTable(const char* stage) {
    Renderer::RenderDevice* device = Context::Context::GetRenderDevice();
    Debugger::Instance()->LogFiltered(
        0x10000,
        "No %s Shader Remap EnableSkinShader = %d, EnablePerPixelLight = %d, EnableShadowMap = %d, "
        "EnableShadowVolume = %d, ForceSkinShader = %d",
        stage, device ? device->EnableSkinShader : 0, device ? device->EnablePerPixelLight : 0,
        device ? device->EnableShadowMap : 0, device ? device->EnableShadowVolume : 0,
        device ? device->ForceSkinShader : 0);
    return *new ShaderRemapTable();
}

}  // namespace

// The range is copied before out is assigned, so bytes may point into out. The assignment goes
// through a C string, which ends the text at the first zero byte. A negative length gives an empty
// text.
void AssignRange(String& out, const char* bytes, int length) {
    out = std::string(bytes, length > 0 ? static_cast<size_t>(length) : 0).c_str();
}

const char* ShaderTypeName(int32_t type) {
    return type >= 0 && type < ShaderTypeCount ? kTypes[type].name : "Unknown";
}

int32_t ShaderTypeComponents(int32_t type) {
    return type >= 0 && type < ShaderTypeCount ? kTypes[type].components : 0;
}

int32_t ShaderTypeFromName(const char* token) {
    for (int32_t i = 0; i < ShaderTypeCount; ++i)
        if (std::strcmp(kTypes[i].name, token) == 0)
            return i;
    return -1;
}

const char* ShaderSemanticName(int32_t semantic) {
    return semantic >= 0 && semantic < ShaderSemanticCount ? kSemantics[semantic] : "";
}

// ---- sources ----

void ShaderSource::SetShaderFolder(const char* folder) {
    Resource::ResourcePath& paths = Resource::ResourcePath::Instance();
    // An empty folder counts as null: both select the configured set, 1 for PBR and 0 otherwise.
    if (folder && *folder)
        paths.shaderFolder.SetAbsolute(folder);
    else
        paths.SelectShaderSet(Resource::ConfigFile::Instance().GetConfig().renderPBR.value ? 1 : 0);
}

String ShaderSource::GetShaderFolder() {
    return Resource::ResourcePath::Instance().shaderFolder.GetWindowsPath();
}

// Checks the text segment by segment and joins it to the folder, without testing that the file
// exists. Null or empty text is refused, and out is then left alone. "a/b.hls" passes and
// "a/../b.hls" does not, while "a..b" does, as only a whole segment of two dots counts.
bool ShaderSource::ResolvePath(const char* relative, String& out) {
    std::string text(relative ? relative : "");
    for (char& c : text)
        if (c == '\\')
            c = '/';
    // Shader texts come from asset folders: nothing may reach outside the shader folder.
    if (text.empty() || text[0] == '/' || text.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // Copied into a std::string at once, because the String that GetShaderFolder returns is gone
    // after this statement.
    std::string full = GetShaderFolder().GetText();
    if (!full.empty() && full.back() != '/')
        full += '/';
    full += text;
    out = full.c_str();
    return true;
}

String ShaderSource::VertexSourcePath(const char* name) {
    String path;
    path.Format("%s.Vertex.hls", name);
    return path;
}

String ShaderSource::PixelSourcePath(const char* name) {
    String path;
    path.Format("%s.Pixel.hls", name);
    return path;
}

bool ShaderSource::LoadVertexSource(const char* name, String& out) {
    return LoadStageSource(name, out, VertexShaderRemapTable::Instance(), true);
}

bool ShaderSource::LoadPixelSource(const char* name, String& out) {
    return LoadStageSource(name, out, PixelShaderRemapTable::Instance(), false);
}

bool ShaderSource::ReadStageSource(const char* name, bool vertex, String& out) {
    return vertex ? LoadStageSource(name, out, VertexShaderRemapTable::Instance(), true, false)
                  : LoadStageSource(name, out, PixelShaderRemapTable::Instance(), false, false);
}

// Copies the text through in pieces, with the line of each directive, its line break included,
// swapped for the file it names. An include that can't be resolved or read adds nothing, and the
// work goes on with the next line.
bool ShaderSource::ExpandIncludes(const String& source, String& out) {
    const std::string text(source.GetText(), static_cast<size_t>(source.GetLength()));
    std::string result;
    size_t cursor = 0;
    while (cursor < text.size()) {
        const size_t directive = text.find("#include", cursor);
        if (directive == std::string::npos) {
            result.append(text, cursor, std::string::npos);
            break;
        }
        // Either line end closes the directive: files written with "\n" alone
        // must not lose everything after their first include.
        size_t lineEnd = text.find('\n', directive + 8);
        size_t nameEnd = lineEnd == std::string::npos ? text.size() : lineEnd;
        if (nameEnd > directive + 8 && text[nameEnd - 1] == '\r')
            --nameEnd;
        result.append(text, cursor, directive - cursor);
        std::string fileName;
        // Quotes and angle brackets are dropped wherever they stand, then the blanks at both ends,
        // so both styles name a file in the same folder. Anything else on the line becomes part of
        // the name.
        for (size_t i = directive + 8; i < nameEnd; ++i)
            if (text[i] != '<' && text[i] != '>' && text[i] != '"')
                fileName += text[i];
        const size_t first = fileName.find_first_not_of(" \t\r\n");
        const size_t last = fileName.find_last_not_of(" \t\r\n");
        fileName = first == std::string::npos ? std::string() : fileName.substr(first, last - first + 1);
        String path;
        String included;
        if (ResolvePath(fileName.c_str(), path) && ReadWholeFile(path, included))
            result.append(included.GetText(), static_cast<size_t>(included.GetLength()));
        if (lineEnd == std::string::npos)
            break;
        cursor = lineEnd + 1;
    }
    AssignRange(out, result.data(), static_cast<int>(result.size()));
    return true;
}

// ---- scanners ----

bool ShaderSourceScanner::NextToken(const char* text, int end, int& position, String& token) {
    // start is -1 until a word begins. A delimiter that ends a word is left for the next call,
    // while a blank is consumed: "a[8];" comes out as a, [, 8, ] and ; over five calls.
    int start = -1;
    while (position < end) {
        const char c = text[position];
        if (start < 0) {
            if (IsBlank(c)) {
                ++position;
                continue;
            }
            if (IsDelimiter(c)) {
                AssignRange(token, text + position, 1);
                ++position;
                return true;
            }
            start = position++;
            continue;
        }
        if (IsDelimiter(c)) {
            AssignRange(token, text + start, position - start);
            return true;
        }
        if (IsBlank(c)) {
            AssignRange(token, text + start, position - start);
            ++position;
            return true;
        }
        ++position;
    }
    // The text may end inside a word, which still counts as a token.
    if (start >= 0) {
        AssignRange(token, text + start, position - start);
        return true;
    }
    token = "";
    return false;
}

namespace {

// Holds a pointer into the source, not a copy, so the source must outlive the reader and stay
// unchanged meanwhile.
struct TokenReader {
    explicit TokenReader(const String& source) : text(source.GetText()), end(source.GetLength()) {}
    bool Next(String& token) { return ShaderSourceScanner::NextToken(text, end, position, token); }
    const char* text;
    int end;
    int position = 0;
};

bool Is(const String& token, const char* text) {
    const size_t length = std::strlen(text);
    return static_cast<size_t>(token.GetLength()) == length &&
           std::memcmp(token.GetText(), text, length) == 0;
}

// Always false, so that a scanner can set the message and leave in one return.
bool Fail(String& message, const char* text) {
    message = text;
    return false;
}

bool FailWith(String& message, const char* format, const String& token) {
    message.Format(format, token.GetText());
    return false;
}

}  // namespace

// Adds one attribute and one element per member of the first VS_INPUT block. attributes is cleared
// first, but elements is only appended to, so pass it empty to get this text's elements alone. A
// text without the block succeeds with no attributes. On false, the members read before the error
// stay in both arrays.
bool ShaderSourceScanner::ScanVertexInput(const String& source, ShaderAttributeArray& attributes,
                                          VertexDecl11Array& elements, String& message) {
    attributes.Clear();
    TokenReader reader(source);
    String token;
    int32_t offset = 0;
    for (;;) {
        // Find "struct VS_INPUT {".
        bool found = false;
        while (reader.Next(token))
            if (Is(token, "struct")) {
                found = true;
                break;
            }
        if (!found)
            return true;
        if (!reader.Next(token))
            return Fail(message, "struct need id");
        if (!Is(token, "VS_INPUT"))
            continue;
        if (!reader.Next(token))
            return Fail(message, "VS_INPUT require {");
        if (!Is(token, "{"))
            continue;
        break;
    }
    for (;;) {
        if (!reader.Next(token))
            return Fail(message, "{ require }");
        if (Is(token, "}"))
            return true;
        const int32_t type = ShaderTypeFromName(token.GetText());
        if (type < 0)
            return FailWith(message, "Unknown Type %s\r\n", token);
        String name;
        if (!reader.Next(name))
            return Fail(message, "VS_INPUT requires id");
        if (!reader.Next(token))
            return Fail(message, "VS_INPUT requires semantics : ");
        if (!Is(token, ":"))
            return true;  // a member without a semantic ends the block; earlier members stay
        if (!reader.Next(token))
            return Fail(message, "VS_INPUT requires semantics ");
        int32_t semantic = -1;
        for (int32_t i = 0; i < ShaderSemanticCount; ++i) {
            const size_t n = std::strlen(kSemantics[i]);
            // Compares only the entry's length, which lets an index follow the name: TEXCOORD3
            // matches TEXCOORD.
            if (std::strncmp(token.GetText(), kSemantics[i], n) == 0) {
                semantic = i;
                break;
            }
        }
        if (semantic < 0)
            return FailWith(message, "Unknown Semantics %s\r\n", token);
        int32_t semanticIndex = 0;
        // What follows the name: one character for TEXCOORD3, which must be a digit and gives
        // index 3; none for NORMAL, which keeps index 0.
        const int extra = token.GetLength() - static_cast<int>(std::strlen(kSemantics[semantic]));
        if (extra == 1) {
            const char digit = token.GetText()[token.GetLength() - 1];
            if (digit < '0' || digit > '9')
                return FailWith(message, "Unknown Semantics %s\r\n", token);
            semanticIndex = digit - '0';
        }
        if (!reader.Next(token) || !Is(token, ";"))
            return Fail(message, "VS_INPUT declaration need ;");
        ShaderAttributeRecord record;
        // Insert sorts by name pointer, so the member's place in the struct is kept here.
        record.order = attributes.GetCount();
        record.type = type;
        record.semantic = semantic;
        record.semanticIndex = semanticIndex;
        record.size = kTypes[type].components;
        record.offset = offset;
        record.name.AssignString(name);
        attributes.Insert(record);
        Gpu::InputElementDesc element;
        element.semanticName = kSemantics[semantic];
        element.semanticIndex = static_cast<uint32_t>(semanticIndex);
        element.format = kTypes[type].format;
        element.alignedByteOffset = static_cast<uint32_t>(offset);
        elements.push_back(element);
        // float3, float2 and float4 members lie at 0, 12 and 20, and a next one would start at 36.
        offset += record.size * 4;
    }
}

// Lays out the members of the first SHADER_EXTERN block and sizes the zero-filled CPU image to fit
// them. byteSize and cpuCopy are written only on the successful exits; after false they hold what
// they held before, while the records have already been cleared and perhaps partly refilled.
bool ShaderSourceScanner::ScanConstantBuffer(const String& source, ShaderUniformArray& uniforms,
                                             String& message) {
    uniforms.Clear();
    TokenReader reader(source);
    String token;
    int32_t index = 0;
    int32_t offset = 0;
    for (;;) {
        bool found = false;
        while (reader.Next(token))
            if (Is(token, "cbuffer")) {
                found = true;
                break;
            }
        if (!found) {
            uniforms.byteSize = 0;
            uniforms.cpuCopy.clear();
            return true;
        }
        if (!reader.Next(token))
            return Fail(message, "cbuffer need id");
        if (!Is(token, "SHADER_EXTERN"))
            continue;
        if (!reader.Next(token))
            return Fail(message, "SHADER_EXTERN require {");
        if (!Is(token, "{"))
            continue;
        break;
    }
    // The loop expects its token already read, either the closing brace or a type; the read at its
    // end keeps that true.
    if (!reader.Next(token))
        return Fail(message, "{ require }");
    for (;;) {
        if (Is(token, "}")) {
            uniforms.byteSize = offset;
            uniforms.cpuCopy.assign(static_cast<size_t>(offset), 0);
            return true;
        }
        const int32_t type = ShaderTypeFromName(token.GetText());
        if (type < 0)
            return FailWith(message, "Unknown Type %s\r\n", token);
        String name;
        if (!reader.Next(name))
            return Fail(message, "SHADER_EXTERN requires id");
        int32_t arraySize = 1;
        if (!reader.Next(token))
            return Fail(message, "SHADER_EXTERN declaration need ;");
        if (Is(token, "[")) {
            if (!reader.Next(token))
                return Fail(message, "SHADER_EXTERN declaration need arraySize");
            arraySize = static_cast<int32_t>(std::strtol(token.GetText(), nullptr, 10));
            if (!reader.Next(token) || !Is(token, "]"))
                return Fail(message, "SHADER_EXTERN declaration need ]");
            if (!reader.Next(token))
                return Fail(message, "SHADER_EXTERN declaration need ;");
        }
        if (!Is(token, ";"))
            return Fail(message, "SHADER_EXTERN declaration need ;");
        // Even for float4x4 the upper limit comes to 4194304 bytes, well within int32_t.
        if (arraySize < 0 || arraySize > 65536)
            return Fail(message, "SHADER_EXTERN declaration need arraySize");
        ShaderUniformRecord record;
        record.index = index++;
        record.type = type;
        record.size = kTypes[type].components * arraySize;
        record.name.AssignString(name);
        record.offset = offset;
        record.arraySize = arraySize;
        uniforms.Insert(record);
        // Nothing is padded to 16-byte registers: "float3 a; float4 b[2];" puts a at 0 and b at
        // 12, for 44 bytes in all.
        offset += record.size * 4;
        if (!reader.Next(token))
            return Fail(message, "{ require }");
    }
}

// Unlike the other two scans, always returns true. A declaration that breaks the pattern is left
// out, message keeps the latest complaint, and the search resumes after the token that broke it. A
// set message is thus no failure: a Texture2D function parameter is enough to set it.
bool ShaderSourceScanner::ScanSamplers(const String& source, ShaderSamplerArray& samplers, String& message) {
    samplers.Clear();
    TokenReader reader(source);
    String token;
    int32_t index = 0;
    while (reader.Next(token)) {
        if (!Is(token, "Texture2D") && !Is(token, "Texture3D") && !Is(token, "TextureCube"))
            continue;
        String name;
        if (!reader.Next(name)) {
            message = "sampler need id";
            continue;
        }
        if (!reader.Next(token) || !Is(token, ":")) {
            message = "sampler require : ";
            continue;
        }
        if (!reader.Next(token) || !Is(token, "register")) {
            message = "sampler require register ";
            continue;
        }
        if (!reader.Next(token) || !Is(token, "(")) {
            message = "sampler require ( ";
            continue;
        }
        // The whole register number, and only the sixteen slots the stage has.
        int32_t slot = -1;
        // The length test ensures a character after the letter. t12 gives 12, t16 is refused
        // below, and b0 or t0x leave -1. At most three digits keep atoi in range.
        if (reader.Next(token) && token.GetLength() >= 2 &&
            (token.GetText()[0] == 's' || token.GetText()[0] == 't')) {
            const char* digits = token.GetText() + 1;
            if (std::strspn(digits, "0123456789") == std::strlen(digits) && std::strlen(digits) <= 3)
                slot = std::atoi(digits);
        }
        if (slot < 0 || slot >= kTextureSlots) {
            message = "sampler require slot no";
            continue;
        }
        if (!reader.Next(token) || !Is(token, ")")) {
            message = "sampler require ) ";
            continue;
        }
        if (!reader.Next(token) || !Is(token, ";")) {
            message = "sampler require ; ";
            continue;
        }
        ShaderSamplerRecord record;
        record.index = index++;
        record.name.AssignString(name);
        record.slot = slot;
        samplers.Insert(record);
    }
    return true;
}

// ---- remap tables ----

void ShaderRemapTable::Remap(String& name) const {
    const InternString key(name.GetText());
    const int at = records.IndexOf(key);
    // A replacement is not looked up again, so renames don't chain.
    if (at >= 0)
        name = records[at].replacement.GetText();
}

ShaderRemapTable& VertexShaderRemapTable::Instance() {
    // The local static makes the table and its log line once, even when several threads ask first.
    static ShaderRemapTable& table = MakeRemapTable("Vertex");
    return table;
}

ShaderRemapTable& PixelShaderRemapTable::Instance() {
    static ShaderRemapTable& table = MakeRemapTable("Pixel");
    return table;
}

}  // namespace Renderer
}  // namespace Tovra
