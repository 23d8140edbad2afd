/*
 * Builds and caches specialised copies of one shader, each with some macros fixed to values read
 * from the constants of a draw. Prepare finds which rows of the decision table apply to a source,
 * KeyOf turns the current uniform image into a key, and PixelShaderFor or VertexShaderFor looks
 * that key up and compiles a copy the first time it appears. Prepare has to run before the other
 * steps, because they rely on the kept source, the taken bits and the constant indices it stores.
 * A null result tells the caller to draw with the general shader.
 */
#include "render/ShaderVariants.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Shaders.h"
#include "render/GpuAccess.h"
#include "render/Shader.h"
#include "render/ShaderSource.h"

namespace Tovra {
namespace Renderer {

namespace {

constexpr int32_t kVariantReport = 0x8;

// Atomic, so that one thread can set the hold while another reads it without a lock.
std::atomic<bool> vertexCopiesHeld{false};

enum class VariantRule {
    // The component itself, when it is a whole number from 0 to 1000.
    Value,
    // 1 when the component is above zero, else 0.
    Positive,
    // 1 when the component is not zero (or not a number), else 0.
    NonZero,
    // The lights before the first whose w is below 0.5, of the first 16.
    LightCount,
    // Bit 0 a directional light (w below 1.5), 1 a point light, 2 a spot light (w above 2.5).
    LightKinds,
};

// One row ties a macro in the source to one float of a named constant. A row's position in the
// table is also its bit in taken and its slot in ShaderVariantKey::values, so the table and
// ShaderVariantDecisionCount must change together: with too few rows the rest would hold null
// names, which ShaderWordCount passes to strlen.
struct VariantDecision {
    const char* macro;
    const char* constant;
    int component;
    VariantRule rule;
};

// The shaders' switches (SceneShadow.hls, SceneFocus.hls, SceneLighting.hls, SceneVertex.hls, BlurPixel.hls).
const VariantDecision kVariantDecisions[ShaderVariantDecisionCount] = {
    {"SCENE_DRAW_PHASE", "DrawPhase", 0, VariantRule::Value},
    {"SCENE_SHADOW_MAP_READY", "ShadowMapInfo", 0, VariantRule::Value},
    {"SCENE_DOF_ENABLE", "DOFEnable", 0, VariantRule::Value},
    {"SCENE_FOG_MODE", "FogFactor", 0, VariantRule::Value},
    {"SCENE_PBR_MATERIAL", "IsPBRMaterial", 0, VariantRule::Value},
    {"SCENE_DIFFUSE_COLOR", "DiffuseColor", 3, VariantRule::Positive},
    {"SCENE_MATERIAL_SPECULAR", "MaterialSpecular", 0, VariantRule::NonZero},
    {"SCENE_LIGHT_COUNT", "LightFactor", 3, VariantRule::LightCount},
    {"SCENE_LIGHT_KINDS", "LightFactor", 3, VariantRule::LightKinds},
    {"SCENE_MATRIX_PALETTE", "UseMatrixPalette", 0, VariantRule::Value},
    // The blur passes' tap count (BlurPixel.hls): a copy loops over its own taps only.
    {"BLUR_SAMPLE_COUNT", "SampleCount", 0, VariantRule::Value},
};

constexpr int kVariantLights = 16;

// Underscore counts as part of a word, so SCENE_FOG_MODE is not found inside SCENE_FOG_MODE_INT. A
// source must therefore name the plain macro itself for its decision to be taken.
bool VariantIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The component at register `index` of the record, or false when the image lacks it.
bool VariantComponent(const ShaderUniformArray& uniforms, const ShaderUniformRecord& record, int index,
                      int component, float& out) {
    // The record's offset is in bytes and its size in floats. For index 2 and component 3 the
    // float is number 11, so size must be at least 12 and the read starts at offset + 44. The sums
    // are 64-bit so that a large offset cannot wrap before the bounds test.
    const int64_t at = int64_t(record.offset) + int64_t(index) * 16 + int64_t(component) * 4;
    if (record.offset < 0 || int64_t(index) * 4 + component >= record.size ||
        at + 4 > int64_t(uniforms.cpuCopy.size()))
        return false;
    // Copied bytewise, because the image is raw storage and need not hold a float object at that
    // address.
    std::memcpy(&out, uniforms.cpuCopy.data() + at, 4);
    return true;
}

// Turns a constant into the small whole number its rule stands for, or -1 when the value cannot be
// read or has no exact whole-number form. -1 leaves the decision open, so the copy still branches
// at run time and stays correct for that draw.
int16_t VariantValue(const VariantDecision& decision, const ShaderUniformArray& uniforms,
                     const ShaderUniformRecord& record) {
    float v = 0;
    switch (decision.rule) {
        case VariantRule::Value:
            if (!VariantComponent(uniforms, record, 0, decision.component, v))
                return -1;
            // 2 gives 2, while 2.5, -1 and 1001 give -1. A NaN fails the first comparison and
            // gives -1 too, and the upper bound keeps the cast within int16_t.
            return v >= 0 && v <= 1000 && std::floor(v) == v ? int16_t(v) : int16_t(-1);
        case VariantRule::Positive:
            return VariantComponent(uniforms, record, 0, decision.component, v) ? int16_t(v > 0 ? 1 : 0)
                                                                                : int16_t(-1);
        case VariantRule::NonZero:
            return VariantComponent(uniforms, record, 0, decision.component, v) ? int16_t(v != 0 ? 1 : 0)
                                                                                : int16_t(-1);
        case VariantRule::LightCount:
        case VariantRule::LightKinds: {
            int count = 0;
            int kinds = 0;
            // Both light rules share this walk. Lights with w of 1, 3, 3 and then 0 give count 3
            // and kinds 1 | 4 = 5. A register that cannot be read before the end marker gives -1
            // for the whole decision, not a shorter count.
            for (; count < kVariantLights; ++count) {
                if (!VariantComponent(uniforms, record, count, decision.component, v))
                    return -1;
                if (v < 0.5f)
                    break;
                kinds |= v < 1.5f ? 1 : v > 2.5f ? 4 : 2;
            }
            return int16_t(decision.rule == VariantRule::LightCount ? count : kinds);
        }
    }
    return -1;
}

// Both read their inputs at the same locations.
bool SameInputs(const Gpu::VertexShader* copy, const Gpu::VertexShader* general) {
    // Two null shaders count as equal, but a copy without a general shader to compare with does
    // not, so ShaderFor rejects it.
    if (!copy || !general)
        return copy == general;
    const auto& mine = copy->Inputs();
    const auto& theirs = general->Inputs();
    if (mine.size() != theirs.size())
        return false;
    // Compared position by position, so the same inputs listed in another order count as
    // different.
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i].location != theirs[i].location || mine[i].semantic != theirs[i].semantic ||
            mine[i].semanticIndex != theirs[i].semanticIndex)
            return false;
    return true;
}

}  // namespace

// Only stores the flag. ShaderFor does not consult it, so the hold works through callers that ask
// VertexCopiesHeld before they request a vertex copy.
void HoldVertexCopies(bool held) {
    vertexCopiesHeld = held;
}

bool VertexCopiesHeld() {
    return vertexCopiesHeld;
}

int ShaderWordCount(const char* text, size_t length, const char* name) {
    const size_t n = std::strlen(name);
    int count = 0;
    if (n == 0 || !text)
        return 0;
    // The search length shrinks with at, so memmem stays inside the text even if it is not
    // null-terminated. Stepping on by n makes matches non-overlapping, and a match that is only
    // part of a longer word is passed over without being counted.
    for (const char* at = text;
         (at = static_cast<const char*>(memmem(at, length - size_t(at - text), name, n))) != nullptr;
         at += n) {
        // The start and end of the text count as word borders; testing for them first also keeps
        // at[-1] and at[n] within the text.
        const bool startsWord = at == text || !VariantIdentifierChar(at[-1]);
        const bool endsWord = size_t(at - text) + n >= length || !VariantIdentifierChar(at[n]);
        if (startsWord && endsWord)
            ++count;
    }
    return count;
}

// A bytewise comparison is exact here because the key is a plain array of int16_t without padding.
bool ShaderVariantKey::operator==(const ShaderVariantKey& other) const {
    return std::memcmp(values, other.values, sizeof values) == 0;
}

bool ShaderVariantKey::IsGeneral() const {
    for (int16_t v : values)
        if (v >= 0)
            return false;
    return true;
}

ShaderVariants::~ShaderVariants() {
    Release();
}

// Drops the copies and the state tied to them, but keeps source, taken and constantIndex, so
// copies can be made again without another Prepare. Failed builds are forgotten as well and get a
// new try.
void ShaderVariants::Release() {
    for (Entry& entry : entries)
        Gpu::SafeRelease(entry.shader);
    entries.clear();
    lastHit = 0;
    limitReported = false;
}

void ShaderVariants::Prepare(const String& text, const ShaderUniformArray& uniforms) {
    // The old copies were compiled from the previous source, and their keys were read through the
    // previous constant indices, so none of them may survive.
    Release();
    taken = 0;
    const size_t length = static_cast<size_t>(text.GetLength());
    for (int d = 0; d < ShaderVariantDecisionCount; ++d) {
        const VariantDecision& decision = kVariantDecisions[d];
        constantIndex[d] = -1;
        // A decision needs both halves: the source must name the macro and the stage must declare
        // the constant. With either one lacking its bit stays clear and KeyOf gives -1 for it.
        if (ShaderWordCount(text.GetText(), length, decision.macro) == 0)
            continue;
        const int at = uniforms.IndexOf(InternString(decision.constant));
        if (at < 0)
            continue;
        constantIndex[d] = at;
        taken |= 1u << d;
    }
    // The text is kept only when some decision is taken, since Find refuses each key otherwise and
    // the source would not be used.
    source = taken ? text : String();
}

// Lets a caller tell whether a write to a uniform record can alter the key, so that writes to
// other records need no new KeyOf.
bool ShaderVariants::Decides(int index) const {
    for (int d = 0; d < ShaderVariantDecisionCount; ++d)
        if ((taken & (1u << d)) && constantIndex[d] == index)
            return true;
    return false;
}

void ShaderVariants::KeyOf(const ShaderUniformArray& uniforms, ShaderVariantKey& out) const {
    ++keysWorkedOut;
    for (int d = 0; d < ShaderVariantDecisionCount; ++d) {
        const int at = constantIndex[d];
        // Writes each slot, so out needs no initial values. The index was found by Prepare, and
        // the range test covers an array that holds fewer records than the one given there.
        out.values[d] = (taken & (1u << d)) && at >= 0 && at < uniforms.GetCount()
                            ? VariantValue(kVariantDecisions[d], uniforms, uniforms[at])
                            : int16_t(-1);
    }
}

bool ShaderVariants::Agree(const ShaderVariants& a, const ShaderVariantKey& aKey, const ShaderVariants& b,
                           const ShaderVariantKey& bKey) {
    // Decisions taken by only one stage are ignored. For a shared one, -1 against 2 is a
    // disagreement, because one stage has fixed the branch and the other has not.
    const uint32_t both = a.taken & b.taken;
    for (int d = 0; d < ShaderVariantDecisionCount; ++d)
        if ((both & (1u << d)) && aKey.values[d] != bKey.values[d])
            return false;
    return true;
}

void ShaderVariants::DefineText(const ShaderVariantKey& key, String& out) {
    out = "";
    String line;
    for (int d = 0; d < ShaderVariantDecisionCount; ++d) {
        if (key.values[d] < 0)
            continue;
        // Values stand where floats stood, with a whole-number twin (NAME_INT) that the preprocessor
        // can test; counts and bits are whole numbers in the preprocessor too.
        const bool number = kVariantDecisions[d].rule == VariantRule::Value;
        // A Value decision of 2 for SCENE_FOG_MODE gives "#define SCENE_FOG_MODE 2.0" and "#define
        // SCENE_FOG_MODE_INT 2", while a light count of 3 gives just "#define SCENE_LIGHT_COUNT
        // 3".
        line.Format(number ? "#define %s %d.0\n" : "#define %s %d\n", kVariantDecisions[d].macro,
                    int(key.values[d]));
        out.Append(line);
        if (number) {
            line.Format("#define %s_INT %d\n", kVariantDecisions[d].macro, int(key.values[d]));
            out.Append(line);
        }
    }
}

// The returned pointer points into the entries vector, so a later call that adds an entry may
// invalidate it. fresh is true only for an entry added by this call, which tells ShaderFor to
// build it.
ShaderVariants::Entry* ShaderVariants::Find(const ShaderVariantKey& key, const char* shaderName,
                                            bool& fresh) {
    fresh = false;
    if (!taken || key.IsGeneral())
        return nullptr;
    // Successive draws often bring the same key, so the last match is tried before the linear
    // search. The bounds test covers the empty list after Release.
    if (lastHit < entries.size() && entries[lastHit].key == key)
        return &entries[lastHit];
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == key) {
            lastHit = i;
            return &entries[i];
        }
    // Failed builds take up places as well, which bounds the number of compiles between two
    // releases, not just the number of usable copies.
    if (int(entries.size()) >= ShaderVariantLimit) {
        if (!limitReported)
            Debugger::Instance()->LogFiltered(
                kVariantReport, "Shader %s: %d specialised copies made; the general shader draws the rest",
                shaderName, ShaderVariantLimit);
        limitReported = true;
        return nullptr;
    }
    // Remembered also when it fails to build: the general shader draws these values from then on.
    entries.push_back(Entry{key, nullptr});
    lastHit = entries.size() - 1;
    fresh = true;
    return &entries.back();
}

Gpu::Shader* ShaderVariants::ShaderFor(const ShaderVariantKey& key, const char* shaderName,
                                       const Gpu::VertexShader* generalVertex, bool vertex) {
    bool fresh = false;
    Entry* entry = Find(key, shaderName, fresh);
    // A known key returns what its first build left, including null for a failed one, so a broken
    // combination is not compiled again at each draw.
    if (!entry || !fresh)
        return entry ? entry->shader : nullptr;
    String text;
    DefineText(key, text);
    // The defines have to come first, so that the preprocessor tests in the source already see
    // them.
    text.Append(source);
    String errors;
    Gpu::Device* device = GpuAccess::GetDevice();
    Gpu::Blob* code = CompileShaderStage(text, vertex ? "VS" : "PS", vertex ? "vs_4_0" : "ps_5_0", errors);
    if (code && device) {
        if (vertex) {
            Gpu::VertexShader* made = nullptr;
            if (device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), &made) ==
                    Gpu::Results::Ok &&
                !SameInputs(made, generalVertex)) {
                // A copy with other inputs would not fit the input layout made for the general
                // shader. The assignment below relies on SafeRelease leaving made null, which
                // turns this case into an ordinary failed build.
                Gpu::SafeRelease(made);
                errors.AppendText("\r\nvertex inputs differ from the general shader's");
            }
            entry->shader = made;
        } else {
            Gpu::PixelShader* made = nullptr;
            if (device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), &made) ==
                Gpu::Results::Ok)
                entry->shader = made;
        }
    }
    Gpu::SafeRelease(code);
    if (!entry->shader) {
        Debugger::Instance()->LogFiltered(
            kVariantReport, "Shader %s: specialised copy failed, general shader used", shaderName);
        Debugger::Instance()->LogFiltered(kVariantReport, "%s", errors.GetText());
    }
    return entry->shader;
}

Gpu::PixelShader* ShaderVariants::PixelShaderFor(const ShaderVariantKey& key, const char* shaderName) {
    return static_cast<Gpu::PixelShader*>(ShaderFor(key, shaderName, nullptr, false));
}

Gpu::VertexShader* ShaderVariants::VertexShaderFor(const ShaderVariantKey& key, const char* shaderName,
                                                   const Gpu::VertexShader* general) {
    return static_cast<Gpu::VertexShader*>(ShaderFor(key, shaderName, general, true));
}

}  // namespace Renderer
}  // namespace Tovra
