// Draw after draw through link sets: a constant the next draw's links leave
// unwritten reads zero in both stages (never the earlier object's value), and
// a program's remembered constant and texture places follow a rebuilt stage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Resource/ResourceShaderHandles.h"
#include "ShaderTestSupport.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/View.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Renderer::ShaderComponentLink;
using Tovra::Renderer::ShaderComponentLinkSet;
using Tovra::Renderer::ShaderProgram;

// Lift (vertex stage) moves the quad right by half the target; Both reaches the
// colour through the vertex stage (x) and the pixel stage (z); Tint only the pixel stage.
const char* kPassVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Colour : COLOR0; };
cbuffer SHADER_EXTERN { float4 Lift; float4 Both; float4 Base; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0) + float4(Lift.x, 0, 0, 0);
    output.Colour = Both;
    return output;
}
)";

// Base is added to every colour channel, so a draw with nothing else written still shows as dark
// grey, distinct from the black clear. Tint takes the place that Lift has in the vertex stage,
// while Both and Base sit at the same offsets in the two stages.
const char* kPassPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Both; float4 Base; };
float4 PS(float4 pos : SV_POSITION, float4 colour : COLOR0) : SV_Target {
    return float4(colour.x, Tint.y, Both.z, 1.0) + float4(Base.xyz, 0);
}
)";

// Writes whichever constants it was given, in the way providers do.
struct PassValuesLink : ShaderComponentLink {
    // Base is written on each call and the rest by flag. If both and bothAsFloat were set
    // together, the float would come last and win; the draws below set one of them at most.
    void ApplyShaderConstants(ShaderProgram& program) override {
        program.SetVector4(InternString("Base"), Tovra::Math3D::Vector4(0.2f, 0.2f, 0.2f, 0));
        if (lift)
            program.SetVector4(InternString("Lift"), Tovra::Math3D::Vector4(1, 0, 0, 0));
        if (tint)
            program.SetColor(InternString("Tint"), Tovra::Math3D::Color(0, 1, 0, 0));
        if (both)
            program.SetVector4(InternString("Both"), Tovra::Math3D::Vector4(1, 0, 1, 0));
        if (bothAsFloat)
            program.SetFloat(InternString("Both"), 0.5f);
    }
    bool lift = false, tint = false, both = false, bothAsFloat = false;
};

class ShaderConstantPassTest : public ShaderTest::GpuShaderTest {
protected:
    // The caller owns the handle and keeps it alive while it uses the program. The shader text has
    // to be written under this name beforehand, and callers check the result for null.
    ShaderProgram* LoadPassProgram(Tovra::Resource::ResourceShaderProgram& handle, const char* name) {
        handle.Load(InternString(name), InternString(name));
        return handle.GetProgram();
    }
    // Draws one object the way a frame would: fill the vertices, clear the target, bind, apply the
    // links, draw, and return the pixels.
    std::vector<uint8_t> DrawPassQuad(ShaderProgram& program, ShaderComponentLinkSet& links) {
        Tovra::Renderer::VertexBuffer buffer;
        buffer.SetProgram(&program);
        Tovra::Renderer::VertexBufferImpl& impl = *buffer.GetImpl();
        impl.Allocate(6);
        // Two triangles that cover the whole target, from -1 to 1 on both axes, unless Lift shifts
        // them.
        const float quad[6][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
        // The address of each position is looked up by attribute name, so the copy does not assume
        // a vertex layout; each copy is three floats, 12 bytes.
        for (int v = 0; v < 6; ++v)
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), quad[v], sizeof quad[v]);
        impl.Upload(6);
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(targetView, black);
        EXPECT_TRUE(program.GetImpl()->Bind());
        // The links run between the bind and the draw, so the draw uses exactly the constants this
        // set leaves behind.
        links.Apply(program, 0);
        buffer.Draw(6, Tovra::Renderer::PrimitiveTriangleList);
        return ReadBack();
    }
};

TEST_F(ShaderConstantPassTest, ConstantsTheNextDrawLeavesUnwrittenReadZeroInBothStages) {
    WriteShader("Pass", kPassVertex, kPassPixel);
    MakeTarget();
    Tovra::Resource::ResourceShaderProgram handle;
    ShaderProgram* program = LoadPassProgram(handle, "Pass");
    ASSERT_NE(nullptr, program);

    // Each draw is another object with its own links on the same program.
    struct Draw {
        // The colour is what the right half must show. The flag leftHalfDrawn is false when Lift
        // is written, because x + 1 moves the quad's left edge to the centre and leaves the left
        // half black.
        const char* what;
        PassValuesLink values;
        uint8_t red, green, blue;
        bool leftHalfDrawn;
    };
    // PassValuesLink has a virtual method and so is no aggregate; this helper stands in for brace
    // initialisation in the table below.
    const auto with = [](bool lift, bool tint, bool both, bool bothAsFloat) {
        PassValuesLink v;
        v.lift = lift;
        v.tint = tint;
        v.both = both;
        v.bothAsFloat = bothAsFloat;
        return v;
    };
    // Base alone gives 0.2 * 255 = 51. With everything written each channel reaches 1.2 and clamps
    // to 255. Both as a float gives red 0.5 + 0.2 = 0.7, about 179, while blue reads the zeroed z
    // and stays at 51. Full and sparse draws alternate so that a leftover constant would show up
    // as a wrong colour or a shifted quad.
    const Draw draws[] = {
        {"an object that writes everything", with(true, true, true, false), 255, 255, 255, false},
        {"an object that writes only Base", with(false, false, false, false), 51, 51, 51, true},
        {"everything again", with(true, true, true, false), 255, 255, 255, false},
        // A float written into a float4 that held (1, 0, 1, 0): the rest reads zero.
        {"Both as a float only", with(false, false, false, true), 179, 51, 51, true},
        {"Base only once more", with(false, false, false, false), 51, 51, 51, true},
    };
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.what);
        // The table is const, so the set gets a mutable copy, which lives until the draw is
        // finished.
        PassValuesLink values = draw.values;
        ShaderComponentLinkSet links;
        links.Add(&values);
        const std::vector<uint8_t> image = DrawPassQuad(*program, links);
        // One sample is taken on each side of the centre: x = 24 lies in the half that is covered
        // with or without Lift, x = 8 in the half that Lift uncovers.
        const uint8_t* right = Pixel(image, 24, 16);
        EXPECT_NEAR(draw.red, right[0], 1);
        EXPECT_NEAR(draw.green, right[1], 1);
        EXPECT_NEAR(draw.blue, right[2], 1);
        const uint8_t* left = Pixel(image, 8, 16);
        if (draw.leftHalfDrawn) {
            EXPECT_NEAR(draw.red, left[0], 1);
        } else {
            EXPECT_EQ(0, left[0] + left[1] + left[2]);
        }
    }
    // The images hold what a clear followed by the last draw's writes gives.
    for (Tovra::Renderer::ShaderImpl* stage :
         {static_cast<Tovra::Renderer::ShaderImpl*>(program->GetImpl()->GetVertexObject()),
          static_cast<Tovra::Renderer::ShaderImpl*>(program->GetImpl()->GetPixelObject())}) {
        // Three float4 constants make 12 floats, or 48 bytes, in either stage.
        float image[12];
        ASSERT_EQ(sizeof image, stage->uniforms.cpuCopy.size());
        std::memcpy(image, stage->uniforms.cpuCopy.data(), sizeof image);
        // One expectation fits both stages: the first two constants, Lift or Tint and then Both,
        // were left unwritten by the last draw, and Base fills floats 8 to 11.
        const float expected[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0.2f, 0.2f, 0.2f, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_FLOAT_EQ(expected[i], image[i]) << i;
    }
}

// The same program and names are used throughout while the pixel stage is rebuilt beneath them.
// SetColor and SetTexture must then write to the new places, not to those found for the previous
// build.
TEST_F(ShaderConstantPassTest, SettersFollowAStageRebuiltWithOtherPlaces) {
    const char* tintFirst = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Gain; };
Texture2D TextureDiffuse : register(t1);
SamplerState Linear : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint * Gain + TextureDiffuse.Sample(Linear, float2(0.5, 0.5)); }
)";
    // Swapping the two constants moves Tint from byte 0 to byte 16, and the texture moves from
    // register t1 to t5.
    const char* tintSecond = R"(
cbuffer SHADER_EXTERN { float4 Gain; float4 Tint; };
Texture2D TextureDiffuse : register(t5);
SamplerState Linear : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint * Gain + TextureDiffuse.Sample(Linear, float2(0.5, 0.5)); }
)";
    const char* vertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0); }
)";
    WriteShader("Moved", vertex, tintFirst);
    Tovra::Resource::ResourceShaderProgram handle;
    ShaderProgram* program = LoadPassProgram(handle, "Moved");
    ASSERT_NE(nullptr, program);

    Tovra::Gpu::Texture2DDesc desc;
    desc.width = desc.height = 1;
    desc.format = Tovra::Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Tovra::Gpu::Bind::ShaderResource;
    const uint32_t texel = 0xFFFFFFFFu;
    Tovra::Gpu::SubresourceData data{&texel, 4, 4};
    Tovra::Gpu::Texture2D* texture = nullptr;
    ASSERT_EQ(Tovra::Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &texture));
    Tovra::Gpu::ShaderResourceView* view = nullptr;
    ASSERT_EQ(Tovra::Gpu::Results::Ok, device->CreateShaderResourceView(texture, nullptr, &view));

    struct Layout {
        const char* source;
        size_t tintOffset;
        int textureSlot;
    };
    // The last row returns to the first layout, so a place remembered from the second one would be
    // caught as well.
    const Layout layouts[] = {{tintFirst, 0, 1}, {tintSecond, 16, 5}, {tintFirst, 0, 1}};
    const InternString tint("Tint");
    const InternString diffuse("TextureDiffuse");
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.textureSlot);
        WriteShader("Moved", vertex, layout.source);
        // Releasing and restoring makes the stage build again from the text just written, so the
        // write has to come first.
        program->GetImpl()->GetPixel()->ReleaseDeviceObjects();
        program->GetImpl()->GetPixel()->RestoreDeviceObjects();
        // Fetched again in each round, after the rebuild, so that no pointer to an earlier stage
        // object is used.
        Tovra::Renderer::ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
        ASSERT_NE(nullptr, ps);
        ASSERT_TRUE(program->SetColor(tint, Tovra::Math3D::Color(1, 2, 3, 4)));
        float written[4];
        std::memcpy(written, ps->uniforms.cpuCopy.data() + layout.tintOffset, sizeof written);
        // The fourth float is the colour's last component, 4, found 12 bytes past the expected
        // offset of Tint.
        EXPECT_FLOAT_EQ(4.0f, written[3]);
        ASSERT_TRUE(program->SetTexture(diffuse, view));
        // Every slot is checked, not just the expected one, so a view bound at the old register
        // fails the test too.
        for (int slot = 0; slot < Tovra::Renderer::ShaderTextureSlotCount; ++slot)
            EXPECT_EQ(slot == layout.textureSlot ? view : nullptr, ps->textureSlots[slot]) << slot;
    }
    // The slots hold the raw view pointer, so they are emptied before the view and then its
    // texture are released.
    program->GetImpl()->GetPixelObject()->ClearTextureSlots();
    view->Release();
    texture->Release();
}

}  // namespace
