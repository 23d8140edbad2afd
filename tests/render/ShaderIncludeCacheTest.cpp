// A shader whose included file changes is translated again on its next load;
// an unchanged one is answered from the shader cache.
#include <gtest/gtest.h>

#include <string>

#include "ShaderTestSupport.h"
#include "platform/gpu/ShaderCache.h"
#include "platform/gpu/ShaderCompiler.h"
#include "render/ShaderSource.h"

namespace {

// Loads the stage as the engine does (includes expanded) and compiles it;
// answers the translations that compile ran.
uint64_t IncludeCacheCompileTint() {
    Tovra::BasicType::String source;
    EXPECT_TRUE(Tovra::Renderer::ShaderSource::LoadVertexSource("Tint", source));
    const uint64_t before = Tovra::Gpu::ShaderCache::GetTranslationCount();
    Tovra::Gpu::Blob* code = nullptr;
    EXPECT_EQ(Tovra::Gpu::Results::Ok,
              Tovra::Gpu::CompileShader(source.GetText(), static_cast<size_t>(source.GetLength()), "", "VS",
                                        "vs_4_0", 0, 0, &code, nullptr));
    Tovra::Gpu::SafeRelease(code);
    return Tovra::Gpu::ShaderCache::GetTranslationCount() - before;
}

}  // namespace

class ShaderIncludeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ShaderTest::ScratchFolder("ShaderIncludeCacheTest");
        Tovra::Renderer::ShaderSource::SetShaderFolder(folder.c_str());
        Tovra::Gpu::ShaderCache::SetFolder(folder + "/cache");
        ShaderTest::WriteFile(folder + "/Tint.Vertex.hls",
                              "#include \"Scale.hls\"\n"
                              "float4 VS(float3 position : POSITION) : SV_POSITION {\n"
                              "    return float4(position * Scale(), 1.0);\n"
                              "}\n");
    }
    void TearDown() override {
        Tovra::Renderer::ShaderSource::SetShaderFolder(nullptr);
        Tovra::Gpu::ShaderCache::SetFolder("");
    }
    std::string folder;
};

TEST_F(ShaderIncludeCacheTest, ChangedIncludeTextTranslatesAgain) {
    ShaderTest::WriteFile(folder + "/Scale.hls", "float Scale() { return 1.0; }\n");
    EXPECT_EQ(1u, IncludeCacheCompileTint());
    EXPECT_EQ(0u, IncludeCacheCompileTint());
    ShaderTest::WriteFile(folder + "/Scale.hls", "float Scale() { return 0.5; }\n");
    EXPECT_EQ(1u, IncludeCacheCompileTint());
    EXPECT_EQ(0u, IncludeCacheCompileTint());
}
