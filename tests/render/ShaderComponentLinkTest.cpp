/*
 * Applies sets of shader component links to a real shader program and checks the constants, the
 * order of application and the log that result. The fixture writes one vertex and pixel shader
 * pair, loads it through a resource handle and keeps the program for the test body. Tests build
 * small links that each write one named constant, add them to a ShaderComponentLinkSet, possibly
 * chained to a parent set, and call Apply. Results are read from the CPU copy of a stage's
 * constants, so nothing is drawn. Links and sets live on the test's stack or in its containers and
 * have to outlive the Apply that uses them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/ValueText.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

// Multiplying by zero mentions A and B without moving the position. B exists in this stage alone,
// C and D in the pixel stage alone, and A in both, which lets the report test tell the stages
// apart.
const char* kLinkVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4 A; float4 B; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + A * 0 + B * 0; }
)";

const char* kLinkPixel = R"(
cbuffer SHADER_EXTERN { float4 A; float4 C; float4 D; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return A + C + D; }
)";

// Writes one value and records the order of application.
struct ValueLink : ShaderComponentLink {
    // The name pointer is stored, not copied, so it must outlive the link; the tests pass string
    // literals. A null trace turns recording off.
    ValueLink(const char* n, float v, std::vector<std::string>* trace) : name(n), value(v), order(trace) {}
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetVector4(InternString(name), Math3D::Vector4(value, value, value, value));
        // The value is cut to an int for the trace, so 2.0 is recorded as "A=2"; values with a
        // fraction would lose it.
        if (order)
            order->push_back(std::string(name) + "=" + std::to_string(int(value)));
    }
    const char* name;
    float value;
    std::vector<std::string>* order;
};

class ShaderComponentLinkTest : public ShaderTest::GpuShaderTest {
protected:
    // The order matters: the base class prepares the context, the shader text is written, and then
    // the handle is made and loads it. The log is captured so that a failed load prints its
    // messages with the assertion, which also keeps the test body from running.
    void SetUp() override {
        GpuShaderTest::SetUp();
        WriteShader("Links", kLinkVertex, kLinkPixel);
        ShaderTest::LogCapture log;
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(InternString("Links"), InternString("Links"));
        program = handle->GetProgram();
        ASSERT_NE(nullptr, program) << log.Text();
    }
    // Undoes SetUp in reverse, letting go of the handle before the base class tears down what it
    // was built on.
    void TearDown() override {
        handle.reset();
        GpuShaderTest::TearDown();
    }
    // Reads the first of the constant's four floats, which is enough because ValueLink writes the
    // same number to all four. The index is used unchecked, so the name has to be one the pixel
    // stage declares: A, C or D, not B.
    float Pixel(const char* name) const {
        const ShaderUniformArray& u = program->GetImpl()->GetPixelObject()->uniforms;
        float f = -1;
        std::memcpy(&f, u.cpuCopy.data() + u[u.IndexOf(InternString(name))].offset, 4);
        return f;
    }
    // Made after the context exists: a handle binds to the context current at construction.
    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    ShaderProgram* program = nullptr;
};

// Applying the innermost set runs its ancestors first, so for A the outer 1 is written and then
// replaced by the child's 2. C is written by the grandchild alone and reads 3.
TEST_F(ShaderComponentLinkTest, ChildOverridesParentAndChainsRunOutermostFirst) {
    std::vector<std::string> order;
    ValueLink outerA("A", 1, &order), childA("A", 2, &order), grandC("C", 3, &order);
    ShaderComponentLinkSet outer;
    outer.Add(&outerA);
    ShaderComponentLinkSet child(&outer);
    child.Add(&childA);
    ShaderComponentLinkSet grandchild(&child);
    grandchild.Add(&grandC);
    grandchild.Apply(*program, 0);
    EXPECT_EQ((std::vector<std::string>{"A=1", "A=2", "C=3"}), order);
    EXPECT_FLOAT_EQ(2.0f, Pixel("A"));
    EXPECT_FLOAT_EQ(3.0f, Pixel("C"));
    // A chained set shares its parent's context instead of having one of its own.
    EXPECT_EQ(child.GetContext(), outer.GetContext());
}

TEST_F(ShaderComponentLinkTest, NullLinksAreSkippedAndDoubleLinksApplyTwice) {
    std::vector<std::string> order;
    ValueLink a("A", 4, &order);
    ShaderComponentLinkSet set;
    set.Add(nullptr);
    set.Add(&a);
    set.Add(nullptr);
    set.Add(&a);
    set.Apply(*program, 0);
    EXPECT_EQ((std::vector<std::string>{"A=4", "A=4"}), order);
}

TEST_F(ShaderComponentLinkTest, LinksBeyondTheFirstEightApplyInInsertionOrder) {
    std::vector<std::string> order;
    std::vector<std::unique_ptr<ValueLink>> values;
    ShaderComponentLinkSet set;
    std::vector<std::string> expected;
    // Odd numbers go to A and even ones to C, so the last writes are A=11 and C=10; any reordering
    // past the eighth link would change the trace or these final values.
    for (int i = 1; i <= 11; ++i) {
        values.push_back(std::make_unique<ValueLink>(i % 2 ? "A" : "C", float(i), &order));
        set.Add(values.back().get());
        expected.push_back(std::string(i % 2 ? "A" : "C") + "=" + std::to_string(i));
    }
    EXPECT_EQ(11, set.GetCount());
    set.Apply(*program, 0);
    EXPECT_EQ(expected, order);
    EXPECT_FLOAT_EQ(11.0f, Pixel("A"));
    EXPECT_FLOAT_EQ(10.0f, Pixel("C"));
}

TEST_F(ShaderComponentLinkTest, EveryUnwrittenConstantReadsZeroAfterApply) {
    ValueLink a("A", 5, nullptr), c("C", 6, nullptr), d("D", 7, nullptr);
    ShaderComponentLinkSet first;
    first.Add(&a);
    first.Add(&c);
    first.Add(&d);
    first.Apply(*program, 0);
    EXPECT_FLOAT_EQ(7.0f, Pixel("D"));
    // A value written between two applies does not survive the next one.
    program->SetVector4(InternString("C"), Math3D::Vector4(9, 9, 9, 9));
    // This set writes A alone, so C must drop from the 9 set directly, and D from the 7 of the
    // first set, to zero.
    ShaderComponentLinkSet second;
    second.Add(&a);
    second.Apply(*program, 0);
    EXPECT_FLOAT_EQ(5.0f, Pixel("A"));
    EXPECT_FLOAT_EQ(0.0f, Pixel("C"));
    EXPECT_FLOAT_EQ(0.0f, Pixel("D"));
    // An empty set clears everything.
    ShaderComponentLinkSet empty;
    empty.Apply(*program, 0);
    for (uint8_t byte : program->GetImpl()->GetPixelObject()->uniforms.cpuCopy)
        ASSERT_EQ(0, byte);
    for (uint8_t byte : program->GetImpl()->GetVertexObject()->uniforms.cpuCopy)
        ASSERT_EQ(0, byte);
}

TEST_F(ShaderComponentLinkTest, ReportLevelsDecideTheUniformReport) {
    ValueLink a("A", 1, nullptr), c("C", 2, nullptr);
    ShaderComponentLinkSet set;
    set.Add(&a);
    set.Add(&c);
    {
        ShaderTest::LogCapture log;
        set.Apply(*program, 0);
        EXPECT_TRUE(log.lines.empty());
    }
    {
        ShaderTest::LogCapture log;
        // Level 0 above logs nothing. Level 1 names the constants left unassigned, here D, and
        // leaves out the assigned A; level 2 below adds the assigned ones with their values.
        set.Apply(*program, 1);
        EXPECT_TRUE(log.Has("Report Uniform Parameter "));
        EXPECT_TRUE(log.Has("  Vertex Shader (Links) "));
        EXPECT_TRUE(log.Has("  Pixel Shader (Links) "));
        EXPECT_TRUE(log.Has("    D : Index=2 Type=float4 Value= <Not Assigned>"));
        EXPECT_FALSE(log.Has("    A : Index=0 Type=float4 Value=" +
                             std::string(BasicType::FloatToText(0, 1.0f).GetText())));
    }
    {
        ShaderTest::LogCapture log;
        set.Apply(*program, 2);
        // The expected numbers go through the same formatter as the report, so the test does not
        // depend on how a float is spelled.
        const std::string one = BasicType::FloatToText(0, 1.0f).GetText();
        const std::string two = BasicType::FloatToText(0, 2.0f).GetText();
        EXPECT_TRUE(log.Has("    A : Index=0 Type=float4 Value=" + one + "," + one + "," + one + "," + one));
        EXPECT_TRUE(log.Has("    C : Index=1 Type=float4 Value=" + two + "," + two + "," + two + "," + two));
        // Vertex stage: only its first unassigned uniform is listed.
        EXPECT_TRUE(log.Has("    B : Index=1 Type=float4 Value= <Not Assigned>"));
        EXPECT_LT(log.IndexOf("Report Uniform Parameter "), log.IndexOf("    A : Index=0"));
    }
}

// Writes one value under a stamp that changes with the value, as the engine's providers do.
struct StampedLink : ValueLink {
    StampedLink(const char* n, float v) : ValueLink(n, v, nullptr) {}
    // The stamp is worked out from the current value at each call, so assigning to value is enough
    // to make it differ.
    uint64_t ConstantsStamp() override { return stamps.For(value); }
    ShaderConstantsStamp<float> stamps;
};

// Draws one after another, each a set of links outermost first: a link whose stamp is unchanged keeps
// what it wrote only while nothing else changed it, and "A" always reads what writing every link
// again would leave.
TEST_F(ShaderComponentLinkTest, AStampedLinkKeepsItsConstantsOnlyWhileTheyHoldWhatItWrote) {
    struct Draw {
        const char* links;  // s: the stamped A, u: a plain A = 2, c: a plain C = 3, n: A's value becomes 5
        float a;
        float c;
    };
    struct Case {
        const char* name;
        std::vector<Draw> draws;
    };
    // In the second row "su" leaves A at 2, so the following "s" has to write 1 again although the
    // link's own value never changed. In the fourth row the same is needed because "c" left A at
    // zero.
    const Case cases[] = {
        {"kept across draws", {{"sc", 1, 3}, {"sc", 1, 3}, {"s", 1, 0}}},
        {"overwritten by a later link", {{"s", 1, 0}, {"su", 2, 0}, {"s", 1, 0}, {"sc", 1, 3}}},
        {"written over an earlier link", {{"u", 2, 0}, {"us", 1, 0}, {"s", 1, 0}, {"us", 1, 0}}},
        {"zeroed by a draw without it", {{"s", 1, 0}, {"c", 0, 3}, {"s", 1, 0}}},
        {"its value changes", {{"s", 1, 0}, {"ns", 5, 0}, {"s", 5, 0}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        StampedLink stamped("A", 1);
        ValueLink plainA("A", 2, nullptr), plainC("C", 3, nullptr);
        // The rows share one program, so an empty set zeroes its constants before each row starts.
        ShaderComponentLinkSet().Apply(*program, 0);
        for (const Draw& draw : row.draws) {
            ShaderComponentLinkSet links;
            for (const char* at = draw.links; *at; ++at) {
                // An n adds no link; it changes the value before Apply, so "ns" is a set of one
                // link that must already write 5.
                if (*at == 'n')
                    stamped.value = 5;
                else
                    links.Add(*at == 's' ? static_cast<ShaderComponentLink*>(&stamped)
                                         : *at == 'u' ? &plainA : &plainC);
            }
            links.Apply(*program, 0);
            EXPECT_FLOAT_EQ(draw.a, Pixel("A")) << draw.links;
            EXPECT_FLOAT_EQ(draw.c, Pixel("C")) << draw.links;
        }
    }
}

}  // namespace
