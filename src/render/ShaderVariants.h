#pragma once
// Copies of a shader translated with some of its branch decisions fixed. The
// software rasteriser runs both sides of a branch even when every pixel takes
// the same side, so a scene shader whose source tests a known macro (see the
// decision table in ShaderVariants.cpp) is translated once more for each set
// of deciding constant values that a draw brings, on first use, and that copy
// draws. The copy differs from the general shader only in the paths those
// values would not take, so the pictures are the same.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/String.h"

namespace Tovra {
namespace Gpu {
class PixelShader;
class Shader;
class VertexShader;
}  // namespace Gpu
namespace Renderer {

using BasicType::String;

class ShaderUniformArray;

constexpr int ShaderVariantDecisionCount = 11;
// Copies of one shader at most; other value sets draw with the general shader.
constexpr int ShaderVariantLimit = 32;

// The program's first frame draws every vertex stage with its general shader: on the software
// rasteriser each vertex copy is a compile of its own in that frame, and the general shader
// draws the same picture. While held no vertex copy is made; a stage picks its copy at its
// first draw after the hold. Pixel copies are not held (their general shaders compile no
// faster than the copies).
void HoldVertexCopies(bool held);
bool VertexCopiesHeld();

// How often name stands as a whole word in text.
int ShaderWordCount(const char* text, size_t length, const char* name);

// One value per decision; -1 leaves that decision to the shader at run time.
struct ShaderVariantKey {
    int16_t values[ShaderVariantDecisionCount];
    bool operator==(const ShaderVariantKey& other) const;
    bool IsGeneral() const;
};

class ShaderVariants {
public:
    ShaderVariants() = default;
    ShaderVariants(const ShaderVariants&) = delete;
    ShaderVariants& operator=(const ShaderVariants&) = delete;
    ~ShaderVariants();

    // The decisions the source takes (the macros it names) whose constants the
    // stage declares; every copy made before is released.
    void Prepare(const String& source, const ShaderUniformArray& uniforms);
    void Release();
    bool TakesDecisions() const { return taken != 0; }
    // Whether a decision reads the uniform record at index.
    bool Decides(int index) const;
    // The key of the values in the stage's image.
    void KeyOf(const ShaderUniformArray& uniforms, ShaderVariantKey& out) const;
    // Keys worked out since creation (for tests and benchmarks: a draw whose deciding values
    // stay needs none).
    uint64_t KeysWorkedOut() const { return keysWorkedOut; }
    // Whether two stages' keys hold the same values for every decision both take.
    static bool Agree(const ShaderVariants& a, const ShaderVariantKey& aKey, const ShaderVariants& b,
                      const ShaderVariantKey& bKey);
    // "#define" lines that fix the key's decisions, to go before the source.
    static void DefineText(const ShaderVariantKey& key, String& out);

    // The copy for the key: made on first use from the kept source (a copy
    // that fails to build, or one past the limit, answers null: the general
    // shader draws). A vertex copy must read its inputs where the general one
    // does, since both share the general shader's input layout.
    Gpu::PixelShader* PixelShaderFor(const ShaderVariantKey& key, const char* shaderName);
    Gpu::VertexShader* VertexShaderFor(const ShaderVariantKey& key, const char* shaderName,
                                       const Gpu::VertexShader* general);
    int GetCount() const { return static_cast<int>(entries.size()); }

private:
    struct Entry {
        ShaderVariantKey key;
        Gpu::Shader* shader;
    };
    // The entry of the key, made when missing; null past the limit.
    Entry* Find(const ShaderVariantKey& key, const char* shaderName, bool& fresh);
    Gpu::Shader* ShaderFor(const ShaderVariantKey& key, const char* shaderName,
                           const Gpu::VertexShader* generalVertex, bool vertex);
    std::vector<Entry> entries;
    String source;
    // Bit d: decision d is taken; the uniform record index of its constant.
    uint32_t taken = 0;
    int constantIndex[ShaderVariantDecisionCount] = {};
    size_t lastHit = 0;
    mutable uint64_t keysWorkedOut = 0;
    bool limitReported = false;
};

}  // namespace Renderer
}  // namespace Tovra
