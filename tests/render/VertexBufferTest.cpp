/*
 * Checks how a VertexBuffer lays out its float image from a shader's vertex inputs, sends vertices
 * and indices to the GPU and draws them. SetProgram fixes the layout, Allocate sizes the image,
 * writers fill it through AttributeAddress or directly, and Draw or DrawIndexed renders into a
 * target that ReadBack copies out. A test that draws also needs the target made, the program bound
 * and the component links applied first. Counts of coloured texels judge what was covered, and the
 * Version of a GPU buffer tells whether data was sent again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/Color.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

namespace {

// Position takes three floats and Color four, so a vertex is seven floats with Color at offset 3.
// Positions pass through unchanged as clip coordinates, which is why corners at -1 and 1 span the
// whole target.
const char* kColourVertex = R"(
struct VS_INPUT { float3 Position : POSITION; float4 Color : COLOR; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.Color = input.Color;
    return output;
}
)";

// The same shader with its inputs in the other order: Color moves to offset 0 and Position to
// offset 4.
const char* kSwappedVertex = R"(
struct VS_INPUT { float4 Color : COLOR; float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; float4 Color : COLOR0; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    output.Color = input.Color;
    return output;
}
)";

// The colour is returned untouched, so bytes read back can be compared exactly with the vertex
// colour.
const char* kColourPixel = R"(
float4 PS(float4 pos : SV_POSITION, float4 color : COLOR0) : SV_Target { return color; }
)";

class VertexBufferTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        // The base goes first because the handle needs a current context when it is constructed.
        GpuShaderTest::SetUp();
        WriteShader("Colour", kColourVertex, kColourPixel);
        WriteShader("Swapped", kSwappedVertex, kColourPixel);
        // Capturing starts before the load so that anything logged while loading can be printed if
        // no program results.
        ShaderTest::LogCapture log;
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        handle->Load(InternString("Colour"), InternString("Colour"));
        program = handle->GetProgram();
        ASSERT_NE(nullptr, program) << log.Text();
    }
    void TearDown() override {
        // The reverse of SetUp: the handle goes while the context it is bound to still exists.
        handle.reset();
        GpuShaderTest::TearDown();
    }
    // A quad of four vertices in the given colours.
    void FillQuad(VertexBufferImpl& impl) {
        // The corners run bottom left, top left, top right, bottom right. Indices 0, 1, 2 and 0,
        // 2, 3 therefore make two triangles that tile the target, while 0, 1, 2 alone covers its
        // upper left half.
        const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        impl.Allocate(4);
        for (int v = 0; v < 4; ++v) {
            // The address is looked up by attribute name, so the writer does not depend on the
            // input order of the shader.
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
            const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            std::memcpy(impl.AttributeAddress(v, InternString("Color")), colour, sizeof colour);
        }
    }
    // A new target, and the buffer laid out for the program with the quad in it.
    void TargetAndQuad(VertexBuffer& buffer) {
        MakeTarget();
        // The program has to be set before the quad is filled, because the image's size and the
        // attribute addresses come from its layout.
        buffer.SetProgram(program);
        FillQuad(*buffer.GetImpl());
    }
    // Steps through four bytes per texel and counts those whose third byte, blue, is above 200.
    // Black background is not counted, but any other strongly blue colour would be.
    int CountBlue() {
        const std::vector<uint8_t> image = ReadBack();
        int n = 0;
        for (size_t i = 0; i + 3 < image.size(); i += 4)
            n += image[i + 2] > 200 ? 1 : 0;
        return n;
    }
    // Made after the context exists: a handle binds to the context current at construction.
    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    // Obtained through handle, so it must not be used once TearDown has reset that.
    ShaderProgram* program = nullptr;
};

TEST_F(VertexBufferTest, LayoutFollowsTheVertexInputOrder) {
    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    // Three floats of Position and four of Color make seven.
    EXPECT_EQ(7, impl.floatsPerVertex);
    EXPECT_EQ(0, impl.accesses[size_t(impl.IndexOf(InternString("Position")))].offset);
    EXPECT_EQ(3, impl.accesses[size_t(impl.IndexOf(InternString("Color")))].offset);
    // An attribute the shader does not take has index -1, so a result must be checked before it is
    // used on accesses.
    EXPECT_EQ(-1, impl.IndexOf(InternString("Normal")));

    Resource::ResourceShaderProgram swapped;
    swapped.Load(InternString("Swapped"), InternString("Colour"));
    ASSERT_NE(nullptr, swapped.GetProgram());
    // Setting another program on the same buffer lays it out anew; the reference to its impl is
    // still used afterwards.
    buffer.SetProgram(swapped.GetProgram());
    EXPECT_EQ(0, impl.accesses[size_t(impl.IndexOf(InternString("Color")))].offset);
    EXPECT_EQ(4, impl.accesses[size_t(impl.IndexOf(InternString("Position")))].offset);
}

TEST_F(VertexBufferTest, AllocateKeepsDataForTheSameCountAndZeroesForAnother) {
    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    impl.Allocate(3);
    // Element 4 belongs to vertex 0: Color starts at offset 3, so this is its second component.
    impl.vertices[4] = 2.0f;
    impl.Upload(3);
    impl.Allocate(3);
    EXPECT_FLOAT_EQ(2.0f, impl.vertices[4]);
    EXPECT_NE(nullptr, impl.vertexBuffer);
    // A new count rebuilds the image as 5 * 7 = 35 zeroed floats and drops the GPU buffer, which
    // was made for three vertices. A caller has to write its vertices again after such a call.
    impl.Allocate(5);
    EXPECT_EQ(35u, impl.vertices.size());
    EXPECT_FLOAT_EQ(0.0f, impl.vertices[4]);
    EXPECT_EQ(nullptr, impl.vertexBuffer);
}

TEST_F(VertexBufferTest, UploadRefusesMoreVerticesThanTheImageHolds) {
    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    impl.Allocate(3);
    // The image has 3 * 7 = 21 floats, while 1000 vertices would read 7000. The call is refused
    // before a GPU buffer is made, and the valid upload that follows still works.
    EXPECT_FALSE(impl.Upload(1000));
    EXPECT_FALSE(impl.uploaded);
    EXPECT_EQ(nullptr, impl.vertexBuffer);
    EXPECT_TRUE(impl.Upload(3));
    EXPECT_TRUE(impl.uploaded);
}

TEST_F(VertexBufferTest, DrawCountsPrimitivesByCode) {
    MakeTarget();
    VertexBuffer buffer;
    buffer.SetProgram(program);
    FillQuad(*buffer.GetImpl());
    buffer.GetImpl()->Upload(4);
    ASSERT_TRUE(program->GetImpl()->Bind());
    ShaderComponentLinkSet links;
    links.Apply(*program, 0);
    // Two vertices give 2 / 3 = 0 whole triangles, so Draw reports false and leaves the target as
    // it was.
    EXPECT_FALSE(buffer.GetImpl()->Draw(2, PrimitiveTriangleList));
    EXPECT_EQ(0, CountBlue());
    // Four vertices as a list: one triangle, half the target.
    EXPECT_TRUE(buffer.GetImpl()->Draw(4, PrimitiveTriangleList));
    const int half = CountBlue();
    // Of four vertices, 4 / 3 = 1 triangle is drawn and the last vertex is left over. Half of the
    // 32 by 32 target is 512 texels; the margin of 40 allows for those along the diagonal.
    EXPECT_NEAR(512, half, 40);
    EXPECT_TRUE(buffer.GetImpl()->DrawIndexed() == false);  // no indices
}

TEST_F(VertexBufferTest, IndexedBufferRestoredAfterReleaseDrawsTheSameImage) {
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        MakeTarget();
        VertexBuffer buffer;
        buffer.SetProgram(program);
        VertexBufferImpl& impl = *buffer.GetImpl();
        FillQuad(impl);
        const uint16_t i16[6] = {0, 1, 2, 0, 2, 3};
        const uint32_t i32[6] = {0, 1, 2, 0, 2, 3};
        if (width == 16)
            impl.UploadIndices16(6, i16);
        else
            impl.UploadIndices32(6, i32);
        ASSERT_TRUE(program->GetImpl()->Bind());
        ShaderComponentLinkSet links;
        links.Apply(*program, 0);
        ASSERT_TRUE(impl.DrawIndexed());
        const std::vector<uint8_t> before = ReadBack();
        EXPECT_EQ(32 * 32, CountBlue());

        // Releasing drops both GPU buffers but keeps what is needed to make them again: index
        // width and count are unchanged afterwards, and the indices are not supplied a second
        // time.
        impl.ReleaseDeviceObjects();
        EXPECT_EQ(nullptr, impl.vertexBuffer);
        EXPECT_EQ(nullptr, impl.indexBuffer);
        impl.RestoreDeviceObjects();
        EXPECT_EQ(width, impl.indexWidth);
        EXPECT_EQ(6, impl.indexCount);
        const float black[4] = {0, 0, 0, 1};
        // Without this clear the first image would still be in the target, and the comparison
        // would pass even if the second draw did nothing.
        context->ClearRenderTargetView(targetView, black);
        ASSERT_TRUE(impl.DrawIndexed());
        EXPECT_EQ(before, ReadBack());
        // Clears the pipeline's bindings before the view and texture are released. Each pass makes
        // its own target, so the one from this pass has to go here.
        context->ClearState();
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
    }
}

TEST_F(VertexBufferTest, ImageWrittenInPlaceBetweenDrawsDrawsTheNewData) {
    MakeTarget();
    VertexBuffer buffer;
    buffer.SetProgram(program);
    VertexBufferImpl& impl = *buffer.GetImpl();
    FillQuad(impl);  // never uploaded explicitly: the draws upload it
    ASSERT_TRUE(program->GetImpl()->Bind());
    ShaderComponentLinkSet links;
    links.Apply(*program, 0);
    ASSERT_TRUE(impl.Draw(4, PrimitiveTriangleList));
    ASSERT_NE(nullptr, impl.vertexBuffer);
    EXPECT_NEAR(512, CountBlue(), 40);  // one triangle of the list: half the target
    // The flag records an explicit Upload; a draw that sends the image itself does not set it.
    EXPECT_FALSE(impl.uploaded);

    // An unchanged image is not sent again.
    const uint64_t sent = impl.vertexBuffer->Version();
    // The version stays the same when nothing in the image changed, so a draw has to notice
    // changes by itself and not send blindly.
    ASSERT_TRUE(impl.Draw(4, PrimitiveTriangleList));
    EXPECT_EQ(sent, impl.vertexBuffer->Version());

    // Each change in place is drawn by the next draw, through every way a writer reaches the
    // image: the attribute address, the image's data pointer and its elements. The colour of
    // every vertex, then the position of one corner (the triangle halves), then the colour again.
    enum WritePath { ByAttributeAddress, ByDataPointer, ByElement };
    // One change and the picture expected after it. A vertex of -1 means all four, and floats says
    // how many of the values are copied: for a Position the fourth is only filler. The covered
    // range is in texels.
    struct Step {
        const char* what;
        WritePath path;
        int vertex;
        const char* attribute;
        float values[4];
        int floats;
        uint8_t red, green, blue;
        int coveredMin, coveredMax;
    };
    // The steps build on one another, so their order matters. Moving corner 2 from (1, 1) to (0,
    // 1) halves the triangle's top edge, and its area falls from half the target, 512 texels, to a
    // quarter, 256. The ranges are 512 plus or minus 40 and 256 plus or minus 30.
    const Step steps[] = {
        {"colour of every vertex", ByAttributeAddress, -1, "Color", {1, 0, 0, 1}, 4, 255, 0, 0, 472, 552},
        {"position of a corner", ByAttributeAddress, 2, "Position", {0, 1, 0, 0}, 3, 255, 0, 0, 226, 286},
        {"colour to green", ByAttributeAddress, -1, "Color", {0, 1, 0, 1}, 4, 0, 255, 0, 226, 286},
        {"colour to blue by the data pointer",
         ByDataPointer,
         -1,
         "Color",
         {0, 0, 1, 1},
         4,
         0,
         0,
         255,
         226,
         286},
        {"corner back by the data pointer",
         ByDataPointer,
         2,
         "Position",
         {1, 1, 0, 0},
         3,
         0,
         0,
         255,
         472,
         552},
        {"colour to red by element", ByElement, -1, "Color", {1, 0, 0, 1}, 4, 255, 0, 0, 472, 552},
        {"corner again by element", ByElement, 2, "Position", {0, 1, 0, 0}, 3, 255, 0, 0, 226, 286},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int attribute = impl.IndexOf(InternString(step.attribute));
        ASSERT_GE(attribute, 0);
        const size_t offset = size_t(impl.accesses[size_t(attribute)].offset);
        for (int v = 0; v < 4; ++v) {
            if (step.vertex >= 0 && step.vertex != v)
                continue;
            // Index of the attribute's first float in the flat image: for Color of vertex 2 it is
            // 2 * 7 + 3 = 17.
            const size_t first = size_t(v) * size_t(impl.floatsPerVertex) + offset;
            if (step.path == ByAttributeAddress)
                std::memcpy(impl.AttributeAddress(v, InternString(step.attribute)), step.values,
                            sizeof(float) * size_t(step.floats));
            else if (step.path == ByDataPointer)
                std::memcpy(impl.vertices.data() + first, step.values, sizeof(float) * size_t(step.floats));
            else
                for (int k = 0; k < step.floats; ++k)
                    impl.vertices[first + size_t(k)] = step.values[k];
        }
        const float black[4] = {0, 0, 0, 1};
        context->ClearRenderTargetView(targetView, black);
        ASSERT_TRUE(impl.Draw(4, PrimitiveTriangleList));
        const std::vector<uint8_t> image = ReadBack();
        int covered = 0;
        for (size_t i = 0; i + 3 < image.size(); i += 4) {
            // Black is the cleared background. Every colour in the steps has one channel at full
            // strength, so a drawn texel is never skipped.
            if (image[i] == 0 && image[i + 1] == 0 && image[i + 2] == 0)
                continue;
            ++covered;
            EXPECT_EQ(step.red, image[i]);
            EXPECT_EQ(step.green, image[i + 1]);
            EXPECT_EQ(step.blue, image[i + 2]);
        }
        EXPECT_GE(covered, step.coveredMin);
        EXPECT_LE(covered, step.coveredMax);
    }
}

}  // namespace

TEST_F(VertexBufferTest, IndexListOfTheSameCountIsSentOnlyWhenItChanges) {
    // A whole quad, the same list again, then one triangle twice over (the same count): each draw
    // covers what its list names, and only a list that differs from the last reaches the GPU.
    struct Step {
        const char* what;
        uint32_t indices[6];
        bool sent;
        int coveredMin, coveredMax;
    };
    // The third list names the same triangle twice, so it covers only half the target although it
    // also has six indices. A check on the count alone would miss that change and the following
    // one.
    const Step steps[] = {
        {"first list", {0, 1, 2, 0, 2, 3}, true, 1024, 1024},
        {"the same list", {0, 1, 2, 0, 2, 3}, false, 1024, 1024},
        {"one triangle twice", {0, 1, 2, 0, 1, 2}, true, 472, 552},
        {"the whole quad again", {0, 1, 2, 0, 2, 3}, true, 1024, 1024},
    };
    for (int width : {16, 32}) {
        SCOPED_TRACE(width);
        VertexBuffer buffer;
        TargetAndQuad(buffer);
        VertexBufferImpl& impl = *buffer.GetImpl();
        ASSERT_TRUE(program->GetImpl()->Bind());
        ShaderComponentLinkSet links;
        links.Apply(*program, 0);
        // Starts at 0 for each new buffer, so the first list counts as sent as long as its version
        // is not 0.
        uint64_t lastVersion = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (width == 16) {
                // This array is gone before the draw, so the upload cannot merely keep a pointer
                // to it.
                uint16_t narrow[6];
                std::copy(step.indices, step.indices + 6, narrow);
                ASSERT_TRUE(impl.UploadIndices16(6, narrow));
            } else {
                ASSERT_TRUE(impl.UploadIndices32(6, step.indices));
            }
            ASSERT_NE(nullptr, impl.indexBuffer);
            const uint64_t version = impl.indexBuffer->Version();
            // The version differs from the last one exactly when the list had to be sent.
            EXPECT_EQ(step.sent, version != lastVersion);
            lastVersion = version;
            const float black[4] = {0, 0, 0, 1};
            // Each step starts from black, so texels drawn by a larger list before it do not add
            // to the count.
            context->ClearRenderTargetView(targetView, black);
            ASSERT_TRUE(impl.DrawIndexed());
            const int covered = CountBlue();
            EXPECT_GE(covered, step.coveredMin);
            EXPECT_LE(covered, step.coveredMax);
        }
        // As the next width makes a new target, the pipeline is unbound and this one released at
        // the end of the pass.
        context->ClearState();
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
    }
}
