/*
 * Loads small HLSL programs through the engine's shader handles, sets their constants by name and
 * checks the outcome in two places: the CPU image each stage keeps of its constant block, and
 * pixels read back from an off-screen target. The usual path is WriteShader, Load, a set of links
 * that write the constants, DrawQuad and then ReadBack. The shader texts fix the byte offsets and
 * colours the tests expect, so a changed declaration or its order changes the numbers below it.
 * The last tests leave drawing aside and look at name lookup after a rebuild, the build summary
 * and the texts of failed compiles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Resource::ResourceShaderProgram;

namespace {

// Move takes bytes 0 to 63 and Shared bytes 64 to 79; the tests read the CPU image at these
// offsets. Shared is declared but not used by the code, which is enough for a setter to find it.
const char* kProgramQuadVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
cbuffer SHADER_EXTERN { float4x4 Move; float4 Shared; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = mul(float4(input.Position, 1.0), Move);
    return output;
}
)";

// Here Tint is at byte 0 and Shared at byte 16, in a block of 32 bytes. Shared therefore has
// another offset than in the vertex stage, and a setter has to look it up for each stage.
const char* kQuadPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Shared; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint; }
)";

// A uniform block of 20 bytes: not a whole register.
const char* kOddPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; float Gain; };
Texture2D TextureDiffuse : register(t12);
SamplerState Linear : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint * Gain + TextureDiffuse.Sample(Linear, float2(0.5, 0.5)) * 0; }
)";

// Both stages declare the same block; each reads only part of it: Move in the
// vertex stage, PixelOnly in the pixel stage, Both in both.
const char* kSplitVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Colour : COLOR0; };
cbuffer SHADER_EXTERN { float4x4 Move; float4 Both; float4 PixelOnly; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = mul(float4(input.Position, 1.0), Move);
    output.Colour = Both;
    return output;
}
)";

// Red arrives interpolated from the vertex stage's copy of Both, while blue is read from this
// stage's own copy. A stale copy in one stage thus shows up in a channel of its own.
const char* kSplitPixel = R"(
cbuffer SHADER_EXTERN { float4x4 Move; float4 Both; float4 PixelOnly; };
float4 PS(float4 pos : SV_POSITION, float4 colour : COLOR0) : SV_Target {
    return float4(colour.x, PixelOnly.y, Both.z, 1.0);
}
)";

// Adds loading by one shared name and a full-target draw to the GPU fixture, which supplies the
// target, the device context and the pixel readback.
class ShaderProgramTest : public ShaderTest::GpuShaderTest {
protected:
    // The same name serves for both stages. The result of the load is not passed on; callers test
    // the returned pointer for null instead. The handle belongs to the caller and stays in scope
    // for as long as the test uses the program.
    ShaderProgram* Load(ResourceShaderProgram& handle, const char* name) {
        handle.Load(InternString(name), InternString(name));
        return handle.GetProgram();
    }
    // Two triangles over the whole target, drawn with the program's constants.
    void DrawQuad(ShaderProgram& program, ShaderComponentLinkSet& links) {
        VertexBuffer buffer;
        buffer.SetProgram(&program);
        VertexBufferImpl& impl = *buffer.GetImpl();
        impl.Allocate(6);
        // Both triangles run clockwise, the winding that is not culled. The corners are clip
        // coordinates, so with an identity Move they cover the target exactly.
        const float quad[6][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
        for (int v = 0; v < 6; ++v)
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), quad[v], sizeof quad[v]);
        impl.Upload(6);
        // A fatal assertion in a void helper leaves only the helper. If Bind fails, nothing is
        // drawn, the calling test carries on and its pixel checks see what the target held before.
        ASSERT_TRUE(program.GetImpl()->Bind());
        // The links write their constants after Bind and before Draw, so the draw uses the values
        // of this pass.
        links.Apply(program, 0);
        buffer.Draw(6, PrimitiveTriangleList);
    }
};

// Writes one colour, in the way every constant provider does.
struct ProgramTintLink : ShaderComponentLink {
    explicit ProgramTintLink(Math3D::Color c) : colour(c) {}
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetColor(InternString("Tint"), colour);
    }
    Math3D::Color colour;
};

// Writes one matrix as Move. Tests that only need the quad in place leave it as constructed, which
// acts as the identity.
struct MoveLink : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetMatrix(InternString("Move"), matrix);
    }
    Math3D::Matrix matrix;
};

// Checks the whole way from a named colour to a pixel. The ends 1 and 0 become exactly 255 and 0,
// but 0.5 * 255 is 127.5 and may be stored as 127 or 128, hence the tolerance of 1 on green.
TEST_F(ShaderProgramTest, SetColorReachesTheDrawnPixels) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    MakeTarget();
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Quad");
    ASSERT_NE(nullptr, program);
    ProgramTintLink tint(Math3D::Color(1.0f, 0.5f, 0.0f, 1.0f));
    MoveLink identity;
    ShaderComponentLinkSet links;
    links.Add(&identity);
    links.Add(&tint);
    DrawQuad(*program, links);
    const std::vector<uint8_t> image = ReadBack();
    const uint8_t* p = Pixel(image, 16, 16);
    EXPECT_EQ(255, p[0]);
    EXPECT_NEAR(128, p[1], 1);
    EXPECT_EQ(0, p[2]);
}

// Draws a single point so that its position tells the translation, then checks the stored matrix
// itself. A matrix stored without transposing would put the translation where mul(v, M) does not
// look for it.
TEST_F(ShaderProgramTest, SetMatrixOfATranslationMovesADrawnPoint) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    MakeTarget();
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Quad");
    ASSERT_NE(nullptr, program);
    // The fourth row is the translation (row vectors); it must reach the
    // shader transposed, as mul(v, M) expects.
    MoveLink move;
    // A quarter of the target to the right, plus half a pixel off each pixel edge.
    move.matrix.m[12] = 0.5f + 1.0f / 32.0f;
    // One clip unit is 16 pixels of the 32-pixel target, so 1/32 is half a pixel. The point lands
    // at x = 16 + 8 + 0.5 = 24.5 and, since clip y points up and rows count down, at y = 16.5: the
    // centre of pixel (24, 16), away from any rounding between neighbours.
    move.matrix.m[13] = -1.0f / 32.0f;
    ProgramTintLink white(Math3D::Color(1, 1, 1, 1));
    ShaderComponentLinkSet links;
    links.Add(&move);
    links.Add(&white);

    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    impl.Allocate(1);
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    std::memcpy(impl.AttributeAddress(0, InternString("Position")), centre, sizeof centre);
    impl.Upload(1);
    ASSERT_TRUE(program->GetImpl()->Bind());
    links.Apply(*program, 0);
    buffer.Draw(1, PrimitivePoints);

    const std::vector<uint8_t> image = ReadBack();
    // Scans the whole target instead of only the expected pixel, so a point drawn elsewhere or
    // spread over several pixels fails too. litX holds the last lit column and means something
    // only when the count is 1.
    int litX = -1, litCount = 0;
    for (uint32_t y = 0; y < targetSize; ++y)
        for (uint32_t x = 0; x < targetSize; ++x)
            if (Pixel(image, x, y)[0] > 128) {
                litX = static_cast<int>(x);
                ++litCount;
            }
    ASSERT_EQ(1, litCount);
    EXPECT_EQ(24, litX);  // centre 16 moved by 8.5 pixels

    // The CPU image holds the transpose: the translation in the fourth column.
    const ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    // Move is the first uniform of the vertex block, so its 16 floats start at byte 0. Element row
    // * 4 + column moves to column * 4 + row: m[12] is row 3, column 0, and is found at stored[3].
    float stored[16];
    std::memcpy(stored, vs->uniforms.cpuCopy.data(), sizeof stored);
    EXPECT_FLOAT_EQ(0.5f + 1.0f / 32.0f, stored[3]);
    EXPECT_FLOAT_EQ(0.0f, stored[12]);
}

// The values of one program's constants, each written by its own provider.
struct SplitLinks : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& program) override {
        // The three constants are written on each pass, changed or not. That a stage's buffer is
        // left alone must therefore come from comparing values, not from a missing write.
        program.SetMatrix(InternString("Move"), move);
        program.SetVector4(InternString("Both"), both);
        program.SetVector4(InternString("PixelOnly"), pixelOnly);
    }
    Math3D::Matrix move;
    Math3D::Vector4 both;
    Math3D::Vector4 pixelOnly;
};

// Ties two things together for each step: the pixels must show the current values, and a stage's
// constant buffer must get a new version only when a constant that this stage reads has changed.
// Declaring a constant without reading it is not enough to cause an update.
TEST_F(ShaderProgramTest, DrawAfterChangingOneConstantUsesItAndKeepsTheOthersInBothStages) {
    WriteShader("Split", kSplitVertex, kSplitPixel);
    MakeTarget();
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Split");
    ASSERT_NE(nullptr, program);
    ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    // The loop reads Version() through both buffers, so a missing one has to stop the test here.
    ASSERT_NE(nullptr, vs->constantBuffer);
    ASSERT_NE(nullptr, ps->constantBuffer);
    SplitLinks values;
    values.both = Math3D::Vector4(0.2f, 0, 0.4f, 0);
    values.pixelOnly = Math3D::Vector4(0, 0.6f, 0, 0);
    ShaderComponentLinkSet links;
    links.Add(&values);

    // Each step changes at most one constant; the colour is (Both.x from the vertex
    // stage, PixelOnly.y, Both.z from the pixel stage) and Move shifts the quad right.
    struct Step {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. The changes add
        // up: each step starts from the values the earlier ones left.
        void (*change)(SplitLinks&);
        // Expected colours are value * 255: 0.2, 0.6 and 0.4 give 51, 153 and 102 on the first
        // draw. 0.9 gives 229.5, which the check accepts as 229 to 231.
        uint8_t red, green, blue;
        bool leftHalfDrawn;
        // Whether the draw must change the version of that stage's buffer. The PixelOnly step
        // expects false for the vertex stage and the Move step false for the pixel stage, although
        // both blocks declare both names.
        bool vertexSent, pixelSent;
    };
    const Step steps[] = {
        {"first draw", [](SplitLinks&) {}, 51, 153, 102, true, true, true},
        {"Both, read by both stages", [](SplitLinks& v) { v.both = Math3D::Vector4(0.8f, 0, 0.9f, 0); }, 204,
         153, 230, true, true, true},
        {"PixelOnly", [](SplitLinks& v) { v.pixelOnly = Math3D::Vector4(0, 0.2f, 0, 0); }, 204, 51, 230, true,
         false, true},
        {"Move, declared by both, read by the vertex stage", [](SplitLinks& v) { v.move.m[12] = 1.0f; }, 204,
         51, 230, false, true, false},
        {"nothing", [](SplitLinks&) {}, 204, 51, 230, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(values);
        // The versions are taken just before the draw and compared for a difference, so the test
        // does not depend on how far one update moves the number.
        const uint64_t vertexVersion = vs->constantBuffer->Version();
        const uint64_t pixelVersion = ps->constantBuffer->Version();
        const float black[4] = {0, 0, 0, 1};
        // The target keeps the previous draw's pixels. Without this clear, the left half uncovered
        // by the Move step would still show the older quad.
        context->ClearRenderTargetView(targetView, black);
        DrawQuad(*program, links);
        const std::vector<uint8_t> image = ReadBack();
        EXPECT_EQ(step.vertexSent, vs->constantBuffer->Version() != vertexVersion);
        EXPECT_EQ(step.pixelSent, ps->constantBuffer->Version() != pixelVersion);
        // Column 24 lies in the right half and column 8 in the left. Moving by 1 clip unit shifts
        // the quad 16 pixels, so it then covers columns 16 to 31 and only the right sample is
        // still drawn.
        const uint8_t* right = Pixel(image, 24, 16);
        EXPECT_NEAR(step.red, right[0], 1);
        EXPECT_NEAR(step.green, right[1], 1);
        EXPECT_NEAR(step.blue, right[2], 1);
        const uint8_t* left = Pixel(image, 8, 16);
        if (step.leftHalfDrawn) {
            EXPECT_NEAR(step.red, left[0], 1);
            EXPECT_NEAR(step.green, left[1], 1);
            EXPECT_NEAR(step.blue, left[2], 1);
        } else {
            // A sum of zero means that red, green and blue are each zero: the clear colour is
            // still there.
            EXPECT_EQ(0, left[0] + left[1] + left[2]);
        }
    }
}

// A row of four entries across the target: column x / 8 shows Table[x / 8] (both stages declare it).
const char* kTableVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4 Table[4]; float4 Tint; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + (Table[3] + Tint) * 0; }
)";

// pos.x is the centre of a pixel and the cast is applied before the division: at column 12 it is
// 12.5, cast to 12, and 12 / 8 gives entry 1.
const char* kTablePixel = R"(
cbuffer SHADER_EXTERN { float4 Table[4]; float4 Tint; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Table[(int)pos.x / 8] + Tint; }
)";

// Writes the caller's own array (not a copy) with the given count, or leaves it out of the pass.
struct TableLink : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& program) override {
        // Tint is written even when Table is left out, so that pass is not empty. Its zero colour
        // leaves the entries' red, green and blue as they are.
        program.SetColor(InternString("Tint"), Math3D::Color(0, 0, 0, 1));
        if (count > 0)
            program.SetVector4Array(InternString("Table"), entries, count);
    }
    // The address stays the same through the whole test while the contents change, so a write
    // recognised by its pointer alone would keep old entries. At most four entries may be counted.
    Math3D::Vector4 entries[4];
    int count = 4;
};

// Covers an array whose contents, length or presence changes from one pass to the next. Entries
// that the current pass did not write must read as zero, even if an earlier pass filled them, and
// this must also hold where the 32-bit pass number starts again at zero.
TEST_F(ShaderProgramTest, EachDrawShowsTheArrayItsPassWroteEvenFromTheSameMemory) {
    WriteShader("Table", kTableVertex, kTablePixel);
    MakeTarget();
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Table");
    ASSERT_NE(nullptr, program);
    ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    TableLink table;
    table.entries[0] = Math3D::Vector4(1, 0, 0, 0);
    table.entries[1] = Math3D::Vector4(0, 1, 0, 0);
    table.entries[2] = Math3D::Vector4(0, 0, 1, 0);
    table.entries[3] = Math3D::Vector4(0.6f, 0.6f, 0.6f, 0);
    ShaderComponentLinkSet links;
    links.Add(&table);

    // Each step changes the link between two draws; a kept or skipped write shows the older colours.
    struct Step {
        const char* what;
        void (*change)(TableLink&);
        // The type is wider than the pass number so that 0xFFFFFFFF stays a usable value next to
        // the -1 that means no change.
        int64_t passBefore;  // the stages' pass number set before the draw; -1 leaves it
        uint8_t red[4];      // red, green and blue of each column, as one channel value each
        uint8_t green[4];
        uint8_t blue[4];
    };
    // Read the three lists downwards: column 0 of the first draw is (255, 0, 0), column 3 is (153,
    // 153, 153) from 0.6 * 255. The steps build on each other, so the yellow entry 2 set in the
    // second step returns whenever the count reaches 3 or more.
    const Step steps[] = {
        {"first draw", [](TableLink&) {}, -1, {255, 0, 0, 153}, {0, 255, 0, 153}, {0, 0, 255, 153}},
        {"one entry changed in the same array",
         [](TableLink& t) { t.entries[2] = Math3D::Vector4(1, 1, 0, 0); },
         -1,
         {255, 0, 255, 153},
         {0, 255, 255, 153},
         {0, 0, 0, 153}},
        {"a shorter write leaves the rest zero",
         [](TableLink& t) { t.count = 2; },
         -1,
         {255, 0, 0, 0},
         {0, 255, 0, 0},
         {0, 0, 0, 0}},
        // The stage keeps where the written bytes end: a tail it knows is zero goes unchecked,
        // and a longer write later must move that end or the next shorter one keeps old entries.
        {"the same shorter write again", [](TableLink&) {}, -1, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}},
        {"three entries after two",
         [](TableLink& t) { t.count = 3; },
         -1,
         {255, 0, 255, 0},
         {0, 255, 255, 0},
         {0, 0, 0, 0}},
        {"one entry after three",
         [](TableLink& t) { t.count = 1; },
         -1,
         {255, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"left out of the pass",
         [](TableLink& t) { t.count = 0; },
         -1,
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"written in the first pass after a wrap",
         [](TableLink& t) { t.count = 4; },
         0,
         {255, 0, 255, 153},
         {0, 255, 255, 153},
         {0, 0, 0, 153}},
        {"left out as the pass number wraps (not read as written in the first pass after it)",
         [](TableLink& t) { t.count = 0; },
         0xFFFFFFFF,
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"written as the pass number wraps",
         [](TableLink& t) {
             t.count = 4;
             // Entry 0 was red in the last full write and turns blue here, so an array kept from
             // that earlier pass would show in column 0.
             t.entries[0] = Math3D::Vector4(0, 0, 1, 0);
         },
         0xFFFFFFFF,
         {0, 0, 255, 153},
         {0, 255, 255, 153},
         {255, 0, 0, 153}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(table);
        // Both stages get the same number. From 0xFFFFFFFF the next increment of a 32-bit unsigned
        // value gives 0, so the wrap is reached without running four billion passes.
        if (step.passBefore >= 0)
            vs->uniforms.pass = ps->uniforms.pass = uint32_t(step.passBefore);
        // 0.3 * 255 is about 76, a value that no step expects. A pixel the draw missed therefore
        // fails, where a black clear could pass for a zeroed entry.
        const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
        context->ClearRenderTargetView(targetView, grey);
        DrawQuad(*program, links);
        const std::vector<uint8_t> image = ReadBack();
        for (uint32_t column = 0; column < 4; ++column) {
            // Samples the middle of each 8-pixel column, at x = 4, 12, 20 and 28, away from the
            // borders between entries.
            const uint8_t* p = Pixel(image, column * 8 + 4, 16);
            EXPECT_NEAR(step.red[column], p[0], 1) << "column " << column;
            EXPECT_NEAR(step.green[column], p[1], 1) << "column " << column;
            EXPECT_NEAR(step.blue[column], p[2], 1) << "column " << column;
        }
    }
}

// Checks the setters on the CPU images alone; nothing is drawn, so no target is made. A setter
// succeeds when at least one stage declares the name and fails when neither does.
TEST_F(ShaderProgramTest, SettersWriteEveryStageThatDeclaresTheName) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Quad");
    ASSERT_NE(nullptr, program);
    ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    // This is a copy, not a reference, so it keeps the bytes from before the write for the
    // comparison.
    const std::vector<uint8_t> vertexBefore = vs->uniforms.cpuCopy;
    // Only in the pixel stage: accepted, vertex image untouched.
    EXPECT_TRUE(program->SetColor(InternString("Tint"), Math3D::Color(1, 2, 3, 4)));
    EXPECT_EQ(vertexBefore, vs->uniforms.cpuCopy);
    // In both stages.
    EXPECT_TRUE(program->SetVector4(InternString("Shared"), Math3D::Vector4(5, 6, 7, 8)));
    float v[4], p[4];
    // Shared follows the 64 bytes of Move in the vertex image and the 16 bytes of Tint in the
    // pixel image. Comparing the last component shows that the whole vector arrived, not only its
    // start.
    std::memcpy(v, vs->uniforms.cpuCopy.data() + 64, 16);
    std::memcpy(p, ps->uniforms.cpuCopy.data() + 16, 16);
    EXPECT_FLOAT_EQ(8.0f, v[3]);
    EXPECT_FLOAT_EQ(8.0f, p[3]);
    // In neither.
    EXPECT_FALSE(program->SetFloat(InternString("Nothing"), 1.0f));
    // Move is declared by the vertex stage alone, so one stage is enough for a yes.
    EXPECT_TRUE(program->HasUniform(InternString("Move")));
    EXPECT_FALSE(program->HasUniform(InternString("Nothing")));
}

// A write longer than the declared uniform is cut off and still counts as a success, because
// providers pass fixed counts. Neither the neighbouring uniform nor the size of the image may
// change.
TEST_F(ShaderProgramTest, WritesStayInsideTheDeclaredUniformAndTheImage) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Quad");
    ASSERT_NE(nullptr, program);
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    // Providers write fixed-size arrays (17 or 30 entries) whatever is declared.
    Math3D::Vector4 lights[30];
    for (int i = 0; i < 30; ++i)
        lights[i] = Math3D::Vector4(float(i + 1), 0, 0, 0);
    // Thirty entries are 480 bytes, offered to a uniform of 16. Without the cut, lights[1].x = 2
    // would land in the first float of Shared, which is why the entries count up from 1 instead of
    // holding zeros.
    EXPECT_TRUE(program->SetVector4Array(InternString("Tint"), lights, 30));
    float shared[4];
    std::memcpy(shared, ps->uniforms.cpuCopy.data() + 16, 16);
    EXPECT_FLOAT_EQ(0.0f, shared[0]);  // the next uniform is not overwritten
    EXPECT_EQ(32u, ps->uniforms.cpuCopy.size());
    // A matrix into the last float4 of the image: clamped to its 16 bytes.
    Math3D::Matrix m;
    EXPECT_TRUE(program->SetMatrix(InternString("Shared"), m));
    EXPECT_EQ(32u, ps->uniforms.cpuCopy.size());
    // Forty matrices are 2560 bytes, offered to a single float4x4 of 64.
    Math3D::Matrix palette[40];
    EXPECT_TRUE(program->SetMatrixArray(InternString("Move"), palette, 40));
}

// Direct3D 11 wants constant buffer sizes in multiples of 16 bytes, but this block ends after 20.
// The engine's own size must stay 20 while the buffer is still created, and the stage's textures
// must be found as well.
TEST_F(ShaderProgramTest, OddSizedConstantBlockStillGetsItsBufferAndTextures) {
    WriteShader("Odd", kProgramQuadVertex, kOddPixel);
    MakeTarget();
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Odd");
    ASSERT_NE(nullptr, program);
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    // Tint takes 16 bytes and Gain 4; the figure is not rounded up to 32.
    EXPECT_EQ(20, ps->uniforms.byteSize);
    ASSERT_NE(nullptr, ps->constantBuffer);
    EXPECT_EQ(std::string::npos,
              std::string(program->GetImpl()->GetPixel()->errors.GetText()).find("FAILED"));
    // IndexOf gives a negative number for an unknown name, so the assertion has to come before the
    // result is used as an index. Slot 12 comes from register(t12) in the shader text.
    const int at = ps->samplers.IndexOf(InternString("TextureDiffuse"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(12, ps->samplers[at].slot);
    // The offsets stay the engine's: Gain right after Tint, and it reaches the draw.
    ProgramTintLink tint(Math3D::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // The pixel is Tint * Gain, so a Gain that stayed zero would draw black. The full green below
    // therefore shows that the constant beyond the first register arrived.
    struct GainLink : ShaderComponentLink {
        void ApplyShaderConstants(ShaderProgram& p) override { p.SetFloat(InternString("Gain"), 1.0f); }
    } gain;
    MoveLink identity;
    ShaderComponentLinkSet links;
    links.Add(&identity);
    links.Add(&tint);
    links.Add(&gain);
    DrawQuad(*program, links);
    const std::vector<uint8_t> image = ReadBack();
    EXPECT_EQ(0, Pixel(image, 5, 5)[0]);
    EXPECT_EQ(255, Pixel(image, 5, 5)[1]);
}

// A cached lookup must notice both a different program and the same program built again. The
// sequence quad, plain, quad catches a cache that keeps the first answer.
TEST_F(ShaderProgramTest, ConstantCacheFollowsRebuildsAndProgramChanges) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    WriteShader("Plain", kProgramQuadVertex, "float4 PS(float4 pos : SV_POSITION) : SV_Target { return 1; }");
    ResourceShaderProgram quadHandle, plainHandle;
    ShaderProgram* quad = Load(quadHandle, "Quad");
    ShaderProgram* plain = Load(plainHandle, "Plain");
    ASSERT_NE(nullptr, quad);
    ASSERT_NE(nullptr, plain);
    ShaderConstantCache cache;
    const InternString tint("Tint");
    EXPECT_TRUE(cache.Resolve(quad, tint));
    EXPECT_FALSE(cache.Resolve(plain, tint));
    EXPECT_TRUE(cache.Resolve(quad, tint));

    // The same program rebuilt from a source that no longer declares Tint.
    WriteShader("Quad", "", "float4 PS(float4 pos : SV_POSITION) : SV_Target { return 1; }");
    // The pixel stage is rebuilt first and the program after it, so that the program picks up the
    // uniforms of the new stage instead of those of the old one.
    quad->GetImpl()->GetPixel()->ReleaseDeviceObjects();
    quad->GetImpl()->GetPixel()->RestoreDeviceObjects();
    quad->RestoreDeviceObjects();
    EXPECT_FALSE(quad->HasUniform(tint));
    // Program pointer and name are the same as in the last successful Resolve. A cache comparing
    // just those two would still answer true.
    EXPECT_FALSE(cache.Resolve(quad, tint));
}

// The capture starts before the load because the log lines are written while the program is built.
// The summary text is read from the program itself.
TEST_F(ShaderProgramTest, BuildSummaryListsSizesInRegisters) {
    WriteShader("Quad", kProgramQuadVertex, kQuadPixel);
    ShaderTest::LogCapture log;
    ResourceShaderProgram handle;
    ShaderProgram* program = Load(handle, "Quad");
    ASSERT_NE(nullptr, program);
    const std::string summary = program->errors.GetText();
    // The search stops at "Index=", so the index itself is left open. The size is fixed on the
    // next line: a float4x4 counts as 4 registers of 16 bytes, while the attribute Position gives
    // its 3 floats.
    EXPECT_NE(std::string::npos, summary.find("  Move : Index="));
    EXPECT_NE(std::string::npos, summary.find("Size=4 Offset=0 Type=float4x4 \r\n"));
    EXPECT_NE(std::string::npos, summary.find("  Position : Order=0, Type=float3 Size=3\r\n"));
    EXPECT_TRUE(log.Has("Compile Shaders ... Quad - Quad"));
    EXPECT_TRUE(log.Has("Linking Shaders ..."));
    EXPECT_TRUE(log.Has("Shader Build Finished."));
}

// Loads the stages directly, without a handle, so that their error text can be read after the
// failure. The first source fails in the compiler. The second is valid HLSL, but its semantic is
// missing from the engine's own table, so it ends with a different text.
TEST_F(ShaderProgramTest, CompileFailuresCarryTheEngineTexts) {
    WriteShader("Broken", "this is not hlsl", "float4 PS() : SV_Target { return 1; }");
    WriteShader(
        "Unknown",
        "struct VS_INPUT { float3 P : WHATEVER; };\nfloat4 VS(VS_INPUT i) : SV_POSITION { return 0; }", "");
    ShaderVertex broken;
    EXPECT_FALSE(broken.Load("Broken"));
    EXPECT_FALSE(broken.compiled);
    EXPECT_NE(std::string::npos,
              std::string(broken.errors.GetText()).find("\r\nD3DXCompileShader() - FAILED"));
    ShaderVertex unknown;
    EXPECT_FALSE(unknown.Load("Unknown"));
    const std::string errors = unknown.errors.GetText();
    EXPECT_NE(std::string::npos,
              errors.find("\r\nFail to make .fx file Lookup Table\r\nERROR : Unknown Semantics WHATEVER\r\n"))
        << errors;
}

}  // namespace
