/*
 * Runs small shader texts through the ShaderSourceScanner and compares the attribute, uniform and
 * sampler records, the vertex elements and the error messages with tables of expected results. The
 * include tests at the end go through ShaderSource instead and read real files from a scratch
 * folder, which their fixture sets as the shader folder before each test and unsets afterwards.
 * Messages are compared in full, so a changed line end in one of them breaks a case here.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShaderTestSupport.h"
#include "render/ShaderSource.h"

using namespace Tovra::Renderer;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;

namespace {

// One source and what its scan must give. The message is compared only when ok is false, the count
// only when it is true, and the last three numbers only when member is not null.
struct VertexInputCase {
    const char* source;
    bool ok;
    const char* message;  // expected message on failure
    int count;            // attributes on success
    const char* member;   // a member to check, or null
    // Compared with the scanner's own numbering; the cases below use 2 for POSITION, 7 for
    // TEXCOORD and 12 for COLOR.
    int semantic;
    int semanticIndex;
    int offset;
};

// The suffix rules show best in the TEXCOORD rows: one digit becomes the index, none gives 0, and
// the two digits of TEXCOORD12 are accepted but also give 0. A letter after a known name, as in
// NORMALX, makes the whole semantic unknown. Color sits at offset 12 in its row because the float3
// before it takes 3 * 4 bytes.
const VertexInputCase kVertexInputCases[] = {
    {"struct VS_INPUT { float2 UV : TEXCOORD1 ; } ;", true, "", 1, "UV", 7, 1, 0},
    {"struct VS_INPUT { float2 UV : TEXCOORD ; } ;", true, "", 1, "UV", 7, 0, 0},
    {"struct VS_INPUT { float2 UV : TEXCOORD12 ; } ;", true, "", 1, "UV", 7, 0, 0},
    {"struct VS_INPUT { float3 N : NORMALX ; } ;", false, "Unknown Semantics NORMALX\r\n", 0, nullptr, 0, 0,
     0},
    {"struct VS_INPUT { float4 P : POSITIONT ; } ;", false, "Unknown Semantics POSITIONT\r\n", 0, nullptr, 0,
     0, 0},
    {"struct VS_INPUT { float3 P : WHATEVER ; } ;", false, "Unknown Semantics WHATEVER\r\n", 0, nullptr, 0, 0,
     0},
    {"struct VS_INPUT { float3 Position : POSITION; float4 Color : COLOR; };", true, "", 2, "Color", 12, 0,
     12},
    {"struct VS_INPUT { half3 P : POSITION; };", false, "Unknown Type half3\r\n", 0, nullptr, 0, 0, 0},
    // A member without a semantic ends the block; the members before it stay.
    {"struct VS_INPUT { float3 Position : POSITION; float4 Color; };", true, "", 1, "Position", 2, 0, 0},
    // The brace touching the name is not recognised: no vertex input at all.
    {"struct VS_INPUT{ float3 Position : POSITION; };", true, "", 0, nullptr, 0, 0, 0},
    {"float4 main() { return 0; }", true, "", 0, nullptr, 0, 0, 0},
    {"struct Other { float a : COLOR; }; struct VS_INPUT { float2 UV : TEXCOORD3 ; };", true, "", 1, "UV", 7,
     3, 0},
    {"struct VS_INPUT { float3 P : POSITION", false, "VS_INPUT declaration need ;", 0, nullptr, 0, 0, 0},
};

TEST(ShaderSourceTest, ScansVertexInputsByTheDeclarationRules) {
    for (const VertexInputCase& c : kVertexInputCases) {
        SCOPED_TRACE(c.source);
        ShaderAttributeArray attributes;
        VertexDecl11Array elements;
        String message;
        // A wrong answer ends the whole test, so later cases do not run; the trace above names the
        // source that stopped it.
        ASSERT_EQ(c.ok,
                  ShaderSourceScanner::ScanVertexInput(String(c.source), attributes, elements, message));
        if (!c.ok) {
            EXPECT_STREQ(c.message, message.GetText());
            continue;
        }
        EXPECT_EQ(c.count, attributes.GetCount());
        // Both outputs must grow together, one vertex element for each attribute.
        EXPECT_EQ(size_t(c.count), elements.size());
        if (c.member) {
            const int at = attributes.IndexOf(InternString(c.member));
            // Stops here when the name was not found, since the index is used straight away below.
            ASSERT_GE(at, 0);
            EXPECT_EQ(c.semantic, attributes[at].semantic);
            EXPECT_EQ(c.semanticIndex, attributes[at].semanticIndex);
            EXPECT_EQ(c.offset, attributes[at].offset);
        }
    }
}

// Color is declared first on purpose: an order fixed by semantic would put POSITION at 0. The
// offsets add up the sizes before them, 16 after the float4 and 16 + 12 = 28 after the float3.
TEST(ShaderSourceTest, VertexElementsFollowDeclarationOrder) {
    ShaderAttributeArray attributes;
    VertexDecl11Array elements;
    String message;
    ASSERT_TRUE(ShaderSourceScanner::ScanVertexInput(
        String(
            "struct VS_INPUT { float4 Color : COLOR; float3 Position : POSITION; float2 UV : TEXCOORD1; };"),
        attributes, elements, message));
    ASSERT_EQ(3u, elements.size());
    EXPECT_STREQ("COLOR", elements[0].semanticName);
    EXPECT_EQ(Tovra::Gpu::Format::R32G32B32A32Float, elements[0].format);
    EXPECT_STREQ("POSITION", elements[1].semanticName);
    EXPECT_EQ(16u, elements[1].alignedByteOffset);
    // The digit is split off the name, so TEXCOORD1 becomes the bare name plus index 1.
    EXPECT_STREQ("TEXCOORD", elements[2].semanticName);
    EXPECT_EQ(1u, elements[2].semanticIndex);
    EXPECT_EQ(28u, elements[2].alignedByteOffset);
}

// Offsets are the plain sum of the sizes before a member, without the 16-byte register rule of
// HLSL, which would move B from 12 to 16. Code that fills the image by these offsets depends on
// that.
TEST(ShaderSourceTest, ConstantBufferPacksMembersTightly) {
    ShaderUniformArray uniforms;
    String message;
    ASSERT_TRUE(ShaderSourceScanner::ScanConstantBuffer(
        String("cbuffer SHADER_EXTERN { float3 A; float3 B; float4 L[4]; float4x4 M; int I; };"), uniforms,
        message));
    // Returns a copy of the record and does not check the index, so ask only for names declared in
    // the source above.
    const auto at = [&](const char* n) { return uniforms[uniforms.IndexOf(InternString(n))]; };
    EXPECT_EQ(0, at("A").offset);
    EXPECT_EQ(12, at("B").offset);
    EXPECT_EQ(24, at("L").offset);
    // The size is that of one element; the whole array takes size * arraySize = 16 * 4 = 64 bytes.
    EXPECT_EQ(16, at("L").size);
    EXPECT_EQ(4, at("L").arraySize);
    EXPECT_EQ(88, at("M").offset);  // 24 + 64
    EXPECT_EQ(152, at("I").offset);
    // The end of I, 152 + 4, with no rounding up to a multiple of 16; the CPU copy has the same
    // length.
    EXPECT_EQ(156, uniforms.byteSize);
    EXPECT_EQ(156u, uniforms.cpuCopy.size());
}

TEST(ShaderSourceTest, MissingOrUnrecognisedBlocksGiveEmptyRecords) {
    const char* sources[] = {
        "float4 PS() : SV_Target { return 0; }",
        // A register clause between the name and the brace is not the engine's form.
        "cbuffer SHADER_EXTERN : register(b0) { float4 A; };",
        "cbuffer Other { float4 A; };",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        ShaderUniformArray uniforms;
        // Stale values from an imagined earlier scan, so the zero and the empty copy below prove
        // that the scan resets the record even when it finds no block.
        uniforms.byteSize = 48;
        uniforms.cpuCopy.assign(48, 1);
        String message;
        // Finding no block counts as success; false is kept for a block that is started but
        // malformed.
        EXPECT_TRUE(ShaderSourceScanner::ScanConstantBuffer(String(source), uniforms, message));
        EXPECT_EQ(0, uniforms.GetCount());
        EXPECT_EQ(0, uniforms.byteSize);
        EXPECT_TRUE(uniforms.cpuCopy.empty());
        ShaderSamplerArray samplers;
        EXPECT_TRUE(ShaderSourceScanner::ScanSamplers(String(source), samplers, message));
        EXPECT_EQ(0, samplers.GetCount());
    }
}

// Each source breaks the declaration at a different point, down to a lone keyword. Unlike a vertex
// input member without a semantic, which just ends its block, a missing semicolon here fails the
// scan. Only the unknown type message carries a line end.
TEST(ShaderSourceTest, ConstantBufferErrorsCarryTheirMessages) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"cbuffer SHADER_EXTERN { half A; };", "Unknown Type half\r\n"},
        {"cbuffer SHADER_EXTERN { float4 A[4 ; };", "SHADER_EXTERN declaration need ]"},
        {"cbuffer SHADER_EXTERN { float4 A }", "SHADER_EXTERN declaration need ;"},
        {"cbuffer SHADER_EXTERN { float4 A;", "{ require }"},
        {"cbuffer", "cbuffer need id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ShaderUniformArray uniforms;
        String message;
        EXPECT_FALSE(ShaderSourceScanner::ScanConstantBuffer(String(c.source), uniforms, message));
        EXPECT_STREQ(c.message, message.GetText());
    }
}

// The number may follow t or s, as the s7 row shows, and blanks inside the parentheses are
// allowed. The highest slot accepted is 15.
TEST(ShaderSourceTest, TextureRegistersGiveTheirWholeSlotNumber) {
    const struct {
        const char* source;
        int slot;  // -1: rejected
    } cases[] = {
        {"Texture2D TextureDiffuse : register( t3 );", 3},
        {"TextureCube TextureEnv : register(t0);", 0},
        {"Texture3D TextureVolume : register(s7);", 7},
        // Two digits read whole: the slot the compiler uses too.
        {"Texture2D TextureDiffuse : register(t12);", 12},
        {"Texture2D TextureDiffuse : register(t15);", 15},
        // Outside the sixteen slots or not a number: not a slot at all.
        {"Texture2D TextureDiffuse : register(t16);", -1},
        {"Texture2D TextureDiffuse : register(tX);", -1},
        {"Texture2D TextureDiffuse : register(t);", -1},
        {"Texture2D TextureDiffuse;", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ShaderSamplerArray samplers;
        String message;
        // The scan answers true even for a rejected texture; the only signs are the missing record
        // and the text in the message, so a caller has to look at those.
        EXPECT_TRUE(ShaderSourceScanner::ScanSamplers(String(c.source), samplers, message));
        if (c.slot < 0) {
            EXPECT_EQ(0, samplers.GetCount());
            EXPECT_TRUE(message.IsNotEmpty());
        } else {
            ASSERT_EQ(1, samplers.GetCount());
            EXPECT_EQ(c.slot, samplers[0].slot);
        }
    }
}

// The brackets, the colon and the semicolon come out as tokens of their own, while braces stay
// attached to their neighbours, as in "{a" and "b}". This is why a brace touching VS_INPUT hides
// the block from the scan above.
TEST(ShaderSourceTest, TokensSplitAtDelimitersAndBlanks) {
    const char* text = "  float4x4 World[2];\r\n{a:b}";
    // NextToken moves this forward on each call, so the loop must hand back the same variable.
    int position = 0;
    String token;
    std::string joined;
    while (ShaderSourceScanner::NextToken(text, static_cast<int>(std::strlen(text)), position, token))
        joined += std::string(token.GetText()) + "|";
    EXPECT_EQ("float4x4|World|[|2|]|;|{a|:|b}|", joined);
    // The call that finds nothing more also empties the token, so the last one does not linger.
    EXPECT_STREQ("", token.GetText());
}

class ShaderIncludeTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ShaderTest::ScratchFolder("ShaderIncludeTest");
        ShaderSource::SetShaderFolder(folder.c_str());
        // Written without a line end, so the expected strings show exactly where the text after a
        // directive joins on.
        ShaderTest::WriteFile(folder + "/Common.hls", "COMMON");
    }
    void TearDown() override { ShaderSource::SetShaderFolder(nullptr); }
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // Expansion must answer true even when an include adds nothing.
    std::string Expand(const char* text) {
        String out;
        EXPECT_TRUE(ShaderSource::ExpandIncludes(String(text), out));
        return out.GetText();
    }
    std::string folder;
};

TEST_F(ShaderIncludeTest, ExpandsIncludesWithEitherLineEnd) {
    // The directive goes together with its line end, so b follows COMMON directly.
    EXPECT_EQ("a\r\nCOMMONb\r\n", Expand("a\r\n#include \"Common.hls\"\r\nb\r\n"));
    // Files with "\n" alone keep everything after the directive.
    EXPECT_EQ("a\nCOMMONb\nc\n", Expand("a\n#include \"Common.hls\"\nb\nc\n"));
    EXPECT_EQ("a\nCOMMONb", Expand("a\n#include <Common.hls>\nb"));
}

TEST_F(ShaderIncludeTest, IncludeOnTheLastLineWithoutLineEndWorks) {
    EXPECT_EQ("x\nCOMMON", Expand("x\n#include \"Common.hls\""));
}

TEST_F(ShaderIncludeTest, MissingOrEscapingIncludesAppendNothing) {
    // This file really exists one level above the shader folder, so the empty result for
    // "../Outside.hls" comes from refusing the path and not from a missing file.
    ShaderTest::WriteFile("build/test-scratch/Outside.hls", "OUTSIDE");
    EXPECT_EQ("a\nb", Expand("a\n#include \"Missing.hls\"\nb"));
    EXPECT_EQ("a\nb", Expand("a\n#include \"../Outside.hls\"\nb"));
    EXPECT_EQ("a\nb", Expand("a\n#include \"/etc/hostname\"\nb"));
}

TEST_F(ShaderIncludeTest, LoadsStageSourcesByNameAndLogsAMissingFile) {
    ShaderTest::WriteFile(folder + "/Tint.Vertex.hls", "#include \"Common.hls\"\nVS");
    ShaderTest::WriteFile(folder + "/Tint.Pixel.hls", "PS");
    String out;
    ASSERT_TRUE(ShaderSource::LoadVertexSource("Tint", out));
    EXPECT_STREQ("COMMONVS", out.GetText());
    ASSERT_TRUE(ShaderSource::LoadPixelSource("Tint", out));
    // The same string was filled by the vertex load before; it must be replaced, not appended to.
    EXPECT_STREQ("PS", out.GetText());
    ShaderTest::LogCapture log;
    EXPECT_FALSE(ShaderSource::LoadPixelSource("Nothing", out));
    // The log line has to give both the name asked for and the full path tried.
    EXPECT_TRUE(log.Has("Cannot Load Pixel Shader File Nothing " + folder + "/Nothing.Pixel.hls"))
        << log.lines.size();
}

}  // namespace
