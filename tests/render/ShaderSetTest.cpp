/*
 * Tests the two shader sets that the engine can run with, the forward one in hls11 and the
 * physically based one in hls11pbr. The first tests compile and load the real files under
 * enginedata, through a path relative to the working directory, and check the layout of the
 * scene's constants. The middle ones draw with the Default program and check sharing, failure and
 * a missing device through the log and the shader pool. The last ones write a tiny "Solid" program
 * into both sets, red in one and blue in the other, so that a pixel tells which set was used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ShaderTestSupport.h"
#include "Resource/ConfigFile.h"
#include "Resource/ResourcePath.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/ResourceShaderPools.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "render/Context.h"
#include "render/ContextImpl.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/GpuAccess.h"
#include "render/ShaderResources.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;
using Resource::ResourceShaderProgram;

namespace {

// Passes the position through and declares no constants, so the Solid programs can be drawn with
// an empty link set.
const char* kSolidVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0); }
)";

// The text is pasted into float4(...), so it must hold four components separated by commas, such
// as "1, 0, 0, 1".
std::string SolidPixel(const char* colour) {
    return std::string("float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(") + colour +
           "); }\n";
}

// An engine data folder whose two sets draw "Solid" red (forward) and blue
// (physically based).
std::string WriteSolidShaderSets(const char* name) {
    // The scratch folder takes the place of the whole engine data folder, so both set folders have
    // to exist below it under the names the engine uses.
    const std::string data = ShaderTest::ScratchFolder(name);
    for (const char* set : {"/hls11", "/hls11pbr"}) {
        std::filesystem::create_directories(data + set);
        ShaderTest::WriteFile(data + set + "/Solid.Vertex.hls", kSolidVertex);
        ShaderTest::WriteFile(data + set + "/Solid.Pixel.hls",
                              SolidPixel(std::string(set) == "/hls11" ? "1, 0, 0, 1" : "0, 0, 1, 1"));
    }
    return data;
}

// Finds the pool of the current context, which keeps ownership. The cast gives null if the slot
// holds something else; the tests use the result directly, so a context with its shader pool must
// exist.
Resource::ResourceShaderPool* ShaderPool() {
    return dynamic_cast<Resource::ResourceShaderPool*>(
        Context::Context::GetCurrent()->GetImpl()->GetSlot(Context::ContextImpl::ShaderPool));
}

// Adds an indexed quad that also fits lit programs, and undoes the change of data folder that a
// test may have made.
class ShaderSetTest : public ShaderTest::GpuShaderTest {
protected:
    // ResourcePath is shared by the whole process. Without this step, a test that pointed it at a
    // scratch folder would leave the later ones looking for the real shaders there. The base
    // fixture is taken down last.
    void TearDown() override {
        Resource::ResourcePath& paths = Resource::ResourcePath::Instance();
        paths.engineDataFolder.SetAliased(InternString("program"), "enginedata");
        GpuShaderTest::TearDown();
    }
    // A full-target quad through the program's Position (and Normal/UV when declared).
    void DrawQuad(ShaderProgram& program, ShaderComponentLinkSet& links) {
        VertexBuffer buffer;
        buffer.SetProgram(&program);
        VertexBufferImpl& impl = *buffer.GetImpl();
        impl.Allocate(4);
        // Four shared corners make two clockwise triangles, 0-1-2 and 0-2-3. The depth of 0.5 lies
        // inside the clip range from 0 to 1.
        const float corners[4][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}};
        const float normal[3] = {0, 0, -1};
        for (int v = 0; v < 4; ++v) {
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
            // A program without a Normal input gives null here and the copy is skipped, so one
            // helper serves lit and unlit programs. Position is not checked, so a program drawn
            // this way must declare it.
            if (float* n = impl.AttributeAddress(v, InternString("Normal")))
                std::memcpy(n, normal, sizeof normal);
        }
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        impl.UploadIndices16(6, indices);
        ASSERT_TRUE(program.GetImpl()->Bind());
        links.Apply(program, 0);
        // Textures are bound after the links have run and before the draw that samples them.
        program.GetImpl()->GetPixelObject()->BindTextures();
        ASSERT_TRUE(impl.DrawIndexed());
    }
};

TEST_F(ShaderSetTest, EveryShaderFileOfBothSetsCompiles) {
    for (const char* set : {"enginedata/hls11", "enginedata/hls11pbr"}) {
        ShaderSource::SetShaderFolder(set);
        // The count starts again for each set, so each folder has to hold the full number of files
        // by itself.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(set)) {
            const std::string file = entry.path().filename().string();
            // ".Vertex.hls" has 11 characters and ".Pixel.hls" has 10. Asking for more than that
            // keeps the subtraction from going below zero and rules out an empty program name.
            // Files with another ending, such as includes, are skipped.
            const bool vertex = file.size() > 11 && file.compare(file.size() - 11, 11, ".Vertex.hls") == 0;
            const bool pixel = file.size() > 10 && file.compare(file.size() - 10, 10, ".Pixel.hls") == 0;
            if (!vertex && !pixel)
                continue;
            // Load wants the name without its ending: "Flat.Pixel.hls" has 14 characters, and the
            // first 4 remain.
            const std::string name = file.substr(0, file.size() - (vertex ? 11 : 10));
            SCOPED_TRACE(std::string(set) + "/" + file);
            std::unique_ptr<Shader> shader(vertex ? static_cast<Shader*>(new ShaderVertex())
                                                  : static_cast<Shader*>(new ShaderPixel()));
            EXPECT_TRUE(shader->Load(name.c_str())) << shader->errors.GetText();
            // The engine's packing must equal the compiler's: no scan failure, a buffer when declared.
            ShaderImpl* object = shader->GetObject();
            // A block with uniforms must have a buffer and an empty one must not; either mismatch
            // fails.
            EXPECT_EQ(object->uniforms.byteSize > 0, object->constantBuffer != nullptr);
            EXPECT_EQ(std::string::npos, std::string(shader->errors.GetText()).find("FAILED"));
            ++files;
        }
        // Both stages of twenty-four names, five one-mode background pixel shaders and the frame's
        // pixel shader of alpha 1.
        EXPECT_EQ(54, files);
    }
}

// Loads the vertex and pixel pairs through the same handles the engine uses, for both sets.
// Compiling each file alone does not show that two stages fit together, and several pixel shaders
// here share one vertex shader.
TEST_F(ShaderSetTest, TheEngineProgramsLoadByNameInBothSets) {
    // Each row is the vertex name followed by the pixel name.
    const char* pairs[][2] = {{"Default", "Default"},          {"Flat", "Flat"},
                              {"DefaultFrame", "FrameColor"},  {"DefaultFrame", "DefaultFrame"},
                              {"LineDrawer", "LineDrawer"},    {"2DLineDrawer", "LineDrawer"},
                              {"Background", "Background"},    {"2DScreen", "2DTexture"},
                              {"2DScreen", "2DTextureSimple"}, {"2DScreen", "2DTypeFace"},
                              {"ShaderTester", "ShaderTester"}};
    const char* effectPairs[][2] = {{"DefaultFrame", "TestFrame"},
                                    {"DefaultFrame", "HoriBlurOut"},
                                    {"DefaultFrame", "VertiBlurOut"},
                                    {"FXAA", "FXAA"},
                                    {"DefaultFrame", "TestFrameRed"},
                                    {"DefaultFrame", "TestFrameRedPBR"},
                                    {"DefaultFrame", "ExtractGlowMap"},
                                    {"DefaultFrame", "CompositScene"},
                                    {"DefaultFrame", "CompositSceneAndGlow"},
                                    {"DefaultFrame", "DepthOfField"},
                                    {"DefaultFrame", "FrameOpaque"}};
    for (const char* set : {"enginedata/hls11", "enginedata/hls11pbr"}) {
        ShaderSource::SetShaderFolder(set);
        // The list holds pointers to the rows of the two arrays above, not copies, so both arrays
        // must outlive it.
        std::vector<const char* const*> all(std::begin(pairs), std::end(pairs));
        all.insert(all.end(), std::begin(effectPairs), std::end(effectPairs));
        for (const char* const* pair : all) {
            SCOPED_TRACE(std::string(set) + " " + pair[0] + "/" + pair[1]);
            // The handle lives for one round, so each pair is loaded through a fresh one.
            ResourceShaderProgram handle;
            EXPECT_TRUE(handle.Load(InternString(pair[0]), InternString(pair[1])));
        }
    }
    // The constants the providers write, with the light arrays' sizes.
    ShaderSource::SetShaderFolder("enginedata/hls11");
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("Default")));
    const ShaderUniformArray& u = handle.GetProgram()->GetImpl()->GetPixelObject()->uniforms;
    // Answers -1 for a name the pixel stage does not declare. A missing constant thus differs from
    // a single one, which has size 1.
    const auto size = [&](const char* n) {
        const int at = u.IndexOf(InternString(n));
        return at < 0 ? -1 : u[at].arraySize;
    };
    EXPECT_EQ(17, size("LightFactor"));
    EXPECT_EQ(16, size("LightColor"));
    EXPECT_EQ(16, size("LightFactorSpotDirection"));
    EXPECT_EQ(16, size("LightFactorSpotFactor"));
    for (const char* n :
         {"World", "WorldInverse", "ViewProj", "CameraPos", "FogFactor", "FogColor", "DiffuseColor"})
        EXPECT_EQ(1, size(n)) << n;
}

// A draw that changes a vertex-stage constant makes the driver copy that stage's constants up to
// the last register it reads, so the scene block puts what the vertex stage reads first and the
// pixel stage's own constants after it. Left out: the bone palette (its own copy reads it, and a
// skinned draw needs all of it) and the deferred light-depth view (its own copy, once a frame).
TEST_F(ShaderSetTest, TheSceneVertexStageReadsOnlyTheFrontOfItsConstantBlock) {
    // These names are left out when the front is measured. The second loop still checks them, and
    // they have to lie behind the front even where the vertex stage reads them.
    const char* const kOwnCopies[] = {"MatrixPalette", "LightViewInDeferred", "LightProjInDeferred",
                                      "DrawPhase"};
    for (const char* set : {"enginedata/hls11", "enginedata/hls11pbr"}) {
        SCOPED_TRACE(set);
        ShaderSource::SetShaderFolder(set);
        ShaderVertex vertex;
        ASSERT_TRUE(vertex.Load("Default")) << vertex.errors.GetText();
        const ShaderUniformArray& u = vertex.GetObject()->uniforms;
        const auto ownCopy = [&](const ShaderUniformRecord& r) {
            return std::any_of(std::begin(kOwnCopies), std::end(kOwnCopies),
                               [&](const char* n) { return r.name == InternString(n); });
        };
        int32_t frontEnd = 0;
        int readCount = 0;
        for (int i = 0; i < u.GetCount(); ++i) {
            if (u[i].read && !ownCopy(u[i])) {
                // Finds the highest end among the constants that count. Offsets are in bytes and
                // the size is taken times four: a record at offset 64 with size 16 ends at 128.
                frontEnd = std::max(frontEnd, u[i].offset + u[i].size * 4);
                ++readCount;
            }
        }
        // If no constant were marked as read, the front would end at 0 and the next loop would
        // pass without testing anything. The minimum rules that out.
        EXPECT_GE(readCount, 20);
        // A second pass is needed because the end of the front is known only after all records
        // have been seen.
        for (int i = 0; i < u.GetCount(); ++i) {
            if (!u[i].read || ownCopy(u[i])) {
                EXPECT_GE(u[i].offset, frontEnd) << u[i].name.GetText() << " lies among the vertex stage's";
            }
        }
    }
}

// Writes the scene constants of a draw straight into the program.
struct SceneLink : ShaderComponentLink {
    void ApplyShaderConstants(ShaderProgram& p) override {
        // With identity matrices the quad's corners are already clip coordinates, and its normal
        // keeps pointing to -z.
        Math3D::Matrix identity;
        p.SetMatrix(InternString("World"), identity);
        p.SetMatrix(InternString("WorldInverse"), identity);
        p.SetMatrix(InternString("ViewProj"), identity);
        p.SetColor(InternString("DiffuseColor"), Math3D::Color(1, 1, 1, 1));
        // The counts match the sizes declared in the shader: 17 for the factors and 16 for the
        // colours.
        p.SetVector4Array(InternString("LightFactor"), lights, 17);
        p.SetVector4Array(InternString("LightColor"), colours, 16);
        p.SetVector4(InternString("FogFactor"), fog);
        p.SetColor(InternString("FogColor"), Math3D::Color(0, 1, 0, 1));
    }
    // As constructed, the entries mean no light and no fog, which the first draw relies on. The
    // test then changes entry 0 between draws; its fourth component is 1 for the directional light
    // and 2 for the point light.
    Math3D::Vector4 lights[17];
    Math3D::Vector4 colours[16];
    Math3D::Vector4 fog;
};

// Uses one program and one link for all its draws and changes a single aspect at a time. Each draw
// covers the whole target, so no clear is needed in between.
TEST_F(ShaderSetTest, DefaultLightsWithTheDynamicLightsAndFog) {
    ShaderSource::SetShaderFolder("enginedata/hls11");
    MakeTarget();
    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("Default")));
    ShaderProgram& program = *handle.GetProgram();
    SceneLink scene;
    ShaderComponentLinkSet links;
    links.Add(&scene);

    // No light: black.
    DrawQuad(program, links);
    // The temporary image lives until the end of this statement. The channel may be read here, but
    // a pointer into the image must not be kept; checks of several channels hold the image in a
    // variable.
    EXPECT_EQ(0, Pixel(ReadBack(), 16, 16)[0]);

    // A red directional light shining along +z onto a face looking at -z.
    scene.lights[0] = Math3D::Vector4(0, 0, 1, 1);
    // The light runs along +z and the normal is -z, so the face is lit head-on and red comes out
    // nearly full. The limit of 250 leaves room for rounding in the shader.
    scene.colours[0] = Math3D::Vector4(1, 0, 0, 1);
    DrawQuad(program, links);
    std::vector<uint8_t> image = ReadBack();
    EXPECT_GT(Pixel(image, 16, 16)[0], 250);
    EXPECT_EQ(0, Pixel(image, 16, 16)[1]);

    // The same light from behind the face lights nothing.
    scene.lights[0] = Math3D::Vector4(0, 0, -1, 1);
    DrawQuad(program, links);
    EXPECT_EQ(0, Pixel(ReadBack(), 16, 16)[0]);

    // A point light in front of the face, within range.
    scene.lights[0] = Math3D::Vector4(0, 0, -1, 2);
    // Blue, where the earlier light was red, so the light in the picture cannot come from the old
    // colour. The light sits at z = -1 and the face at 0.5, which makes the distance 1.5 at the
    // middle.
    scene.colours[0] = Math3D::Vector4(0, 0, 1, 0);
    DrawQuad(program, links);
    EXPECT_GT(Pixel(ReadBack(), 16, 16)[2], 200);

    // Linear fog that is complete at every distance: the fog colour.
    scene.fog = Math3D::Vector4(1, 0, 0.001f, 0);
    // The point light is still on. Blue falling to 0 therefore shows that the fog replaced the lit
    // colour, and green comes from FogColor.
    DrawQuad(program, links);
    image = ReadBack();
    EXPECT_EQ(0, Pixel(image, 16, 16)[2]);
    EXPECT_GT(Pixel(image, 16, 16)[1], 250);
}

// Two handles asking for the same pair must share one program object. The log shows that the
// second request did no work of its own.
TEST_F(ShaderSetTest, TheSameProgramTwiceCompilesAndLinksOnce) {
    WriteShader("Solid", kSolidVertex, SolidPixel("1, 0, 0, 1"));
    ShaderTest::LogCapture log;
    ResourceShaderProgram first, second;
    ASSERT_TRUE(first.Load(InternString("Solid"), InternString("Solid")));
    ASSERT_TRUE(second.Load(InternString("Solid"), InternString("Solid")));
    EXPECT_EQ(first.GetProgram(), second.GetProgram());
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.find("Compile Shaders ... Solid - Solid") != std::string::npos;
              }));
    // This compares whole lines, while the count above looks for text inside a line. Both must be
    // exactly 1.
    EXPECT_EQ(1, std::count(log.lines.begin(), log.lines.end(), std::string("Linking Shaders ...")));
    // One vertex and one pixel stage of the same name.
    EXPECT_EQ(2, ShaderPool()->GetRecordCount());
}

// A program asked for while the context has no device (before the engine starts one, after it
// ended) is not built and says no compile error: its source is sound. With the device it builds.
TEST_F(ShaderSetTest, WithoutADeviceAProgramIsNotBuiltAndNoCompileErrorIsSaid) {
    WriteShader("Solid", kSolidVertex, SolidPixel("1, 0, 0, 1"));
    ResourceShaderProgram handle;
    {
        // Takes the device away from the engine for the length of this block. The fixture's own
        // pointers stay valid and are used to put it back.
        GpuAccess::Install(nullptr, nullptr);
        ShaderTest::LogCapture log;
        EXPECT_FALSE(handle.Load(InternString("Solid"), InternString("Solid")));
        // The device is put back before the checks, and no fatal assertion stands between the two
        // calls, so the test cannot leave with the device missing.
        GpuAccess::Install(device, context);
        EXPECT_FALSE(log.Has("Error")) << log.Text();
        EXPECT_FALSE(log.Has("FAILED")) << log.Text();
        // The refused request must not leave half-built stages behind in the pool.
        EXPECT_EQ(0, ShaderPool()->GetRecordCount());
    }
    // The same handle is used again on purpose: the earlier refusal must not be remembered as a
    // final failure.
    ASSERT_TRUE(handle.Load(InternString("Solid"), InternString("Solid")));
    EXPECT_TRUE(handle.GetProgram()->GetImpl()->IsComplete());
}

// The vertex source is sound and only the pixel stage fails. The messages must go from the cause
// outwards: missing file, then stage, then program.
TEST_F(ShaderSetTest, MissingPixelSourceFailsTheProgramAndGivesTheVertexStageBack) {
    WriteShader("Half", kSolidVertex, "");
    ShaderTest::LogCapture log;
    ResourceShaderProgram handle;
    EXPECT_FALSE(handle.Load(InternString("Half"), InternString("Half")));
    const int missing = log.IndexOf("Cannot Load Pixel Shader File Half");
    const int stage = log.IndexOf("Resource::Shader Compile Error Half");
    const int program = log.IndexOf("Resource::Shader Program Compile Error Half Half");
    // A text that was not found has a negative index, which would pass the order checks below as
    // being the earliest. These assertions rule that out first.
    ASSERT_GE(missing, 0);
    ASSERT_GE(stage, 0);
    ASSERT_GE(program, 0);
    EXPECT_LT(missing, stage);
    EXPECT_LT(stage, program);
    // Zero records means that the vertex stage, although it was loaded, was released when the
    // program failed.
    EXPECT_EQ(0, ShaderPool()->GetRecordCount());
    // The handle still remembers what it asked for.
    EXPECT_STREQ("Half", handle.GetPixelName().GetText());
}

// Switches a loaded program from forward to physically based and back, and tells the sets apart by
// colour. The data folder must be replaced before the first reload, so that both sets are taken
// from the scratch folder.
TEST_F(ShaderSetTest, ReloadShaderSetRebuildsFromTheOtherFolder) {
    const std::string data = WriteSolidShaderSets("ShaderSetReload");
    Resource::ResourcePath::Instance().engineDataFolder.SetAbsolute(data.c_str());
    ASSERT_TRUE(Context::Context::ReloadShaderSet(0));
    MakeTarget();

    ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Solid"), InternString("Solid")));
    ShaderProgram* program = handle.GetProgram();
    // Solid declares no constants, so the set stays empty through all three draws.
    ShaderComponentLinkSet links;
    DrawQuad(*program, links);
    EXPECT_EQ(255, Pixel(ReadBack(), 8, 8)[0]);

    ASSERT_TRUE(Context::Context::ReloadShaderSet(1));
    // Code that holds the program pointer across a reload depends on this: the object is rebuilt
    // in place, not replaced.
    EXPECT_EQ(program, handle.GetProgram());  // the handle keeps its object
    DrawQuad(*program, links);
    std::vector<uint8_t> image = ReadBack();
    EXPECT_EQ(0, Pixel(image, 8, 8)[0]);
    EXPECT_EQ(255, Pixel(image, 8, 8)[2]);

    // Going back shows that the switch works in both directions, and it leaves the forward set
    // chosen for the tests that follow.
    ASSERT_TRUE(Context::Context::ReloadShaderSet(0));
    DrawQuad(*program, links);
    EXPECT_EQ(255, Pixel(ReadBack(), 8, 8)[0]);
}

// In a fresh process: the configuration asks for the physically based set
// before anything is loaded; the very first program comes from that set.
int FirstProgramWithPhysicallyBasedConfiguration() {
    // The result becomes the exit code of the process: 0 for blue, 10 for red, 11 for any other
    // colour, and 2 to 8 for a setup step that failed. The configuration is kept below this
    // folder, so the run cannot go on without it.
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (!documents)
        return 2;
    std::filesystem::create_directories(std::string(documents) + "/quillmere");
    {
        Resource::ConfigFile writer;
        // The setting has to be on disk before the context is created, since that is when it is
        // read.
        writer.GetConfig().renderPBR.value = true;
        if (!writer.SaveToPath(Resource::ConfigFile::FilePath()))
            return 3;
    }
    const std::string data = WriteSolidShaderSets("ShaderSetFirstFrame");

    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    const uint32_t level = Gpu::FeatureLevel::Level11_0;
    if (Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, &level, 1, &device, nullptr, &context) !=
        Gpu::Results::Ok)
        return 4;
    Renderer::GpuAccess::Install(device, context);
    Context::Context::Create();  // reads the configuration and registers the aliases
    // The engine data of this test in place of the program's; the "shader"
    // alias inside it is left as the configuration chose it.
    Resource::ResourcePath::Instance().engineDataFolder.SetAbsolute(data.c_str());
    Gpu::Texture2DDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget;
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* view = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &target) != Gpu::Results::Ok ||
        device->CreateRenderTargetView(target, nullptr, &view) != Gpu::Results::Ok)
        return 5;
    // The engine's target setup is not used here, so the target and a viewport of the same 8 by 8
    // pixels are set by hand.
    context->OMSetRenderTargets(1, &view, nullptr);
    Gpu::Viewport viewport{0, 0, 8, 8, 0, 1};
    context->RSSetViewports(1, &viewport);

    ResourceShaderProgram handle;
    if (!handle.Load(InternString("Solid"), InternString("Solid")))
        return 6;
    ShaderProgram* program = handle.GetProgram();
    VertexBuffer quad;
    quad.SetProgram(program);
    quad.GetImpl()->Allocate(3);
    // One oversized triangle covers the target: its corners reach 3, so the long edge from (-1, 3)
    // to (3, -1) passes through the clip corner (1, 1).
    const float corners[3][3] = {{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}};  // clockwise: not culled
    for (int v = 0; v < 3; ++v)
        std::memcpy(quad.GetImpl()->AttributeAddress(v, InternString("Position")), corners[v],
                    sizeof corners[v]);
    program->GetImpl()->Bind();
    // There are no links in this draw, so the constants are committed directly, between Bind and
    // Draw.
    program->GetImpl()->CommitConstants();
    quad.GetImpl()->Draw(3, PrimitiveTriangleList);

    // The description is used again so that size and format match, as CopyResource needs. A
    // staging texture takes no bind flags, and reading it on the CPU has to be asked for.
    desc.usage = Gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    Gpu::Texture2D* staging = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &staging) != Gpu::Results::Ok)
        return 7;
    context->CopyResource(staging, target);
    Gpu::MappedSubresource mapped;
    if (context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped) != Gpu::Results::Ok)
        return 8;
    // Row 4 plus 16 bytes at 4 bytes per pixel is pixel (4, 4). The row pitch must be used because
    // the driver may make rows longer than the 32 bytes of 8 pixels.
    const uint8_t* pixel = static_cast<const uint8_t*>(mapped.data) + 4 * mapped.rowPitch + 16;
    const bool blue = pixel[0] < 10 && pixel[2] > 245;
    const bool red = pixel[0] > 245 && pixel[2] < 10;
    // Both answers are worked out before this call, because the mapped pointer is no longer valid
    // after it.
    context->Unmap(staging, 0);
    Gpu::SafeRelease(staging);
    Gpu::SafeRelease(view);
    Gpu::SafeRelease(target);
    return blue ? 0 : red ? 10 : 11;
}

TEST(ShaderSetDeathTest, TheConfiguredPhysicallyBasedSetDrawsTheFirstFrame) {
    // In this style the child runs the test program again from its start instead of carrying on
    // from a fork. It therefore begins without a context or shaders left by other tests, which a
    // check of the very first program needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 10: the forward set's colour, 0: the physically based set's.
    EXPECT_EXIT(std::exit(FirstProgramWithPhysicallyBasedConfiguration()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
