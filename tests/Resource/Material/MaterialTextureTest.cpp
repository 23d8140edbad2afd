/*
 * Checks how a material finds its textures and passes them, with the constants that depend on
 * them, to a shader program. The tests write small images into a project folder, set texture paths
 * on a material and apply it to a probe program that declares the samplers and constants of
 * interest. They then look at the views and values stored in the program, without drawing. The
 * last test draws with the real default shader and compares texels.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../ResourceTestSupport.h"
#include "../TextureTestSupport.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Atlas/Atlas.h"
#include "Resource/Texture/Base/PropertyTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "platform/gpu/View.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Resource;
using BasicType::InternString;
using TextureTest::Rgba;

namespace {

// The image covers 0.25 to 0.75 across and 0.5 to 1 down the page, not the full page, so its
// transform can be told apart from the plain 0, 0, 1, 1.
const char* kAtlas = R"(<?xml version="1.0"?>
<Atlas one="1" two="2" three="3">
  <Page AtlasInSourceImageCount="1" AtlasTextureName="page0.png">
    <SourceImage SourceImageName="button" flipped="false">
      <x>0</x><y>0</y><width>2</width><height>2</height>
      <u0>0.25</u0><v0>0.5</v0><u1>0.75</u1><v1>1</v1>
    </SourceImage>
  </Page>
</Atlas>)";

// Needed just to make a complete program; the probe is never drawn, so its position output does
// not matter.
const char* kTextureVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = float4(input.Position, 1.0);
    return output;
}
)";

// Declares the samplers a material binds and the constants that depend on textures.
const char* kTexturePixel = R"(
cbuffer SHADER_EXTERN { float4 TextureUVTransform; float4 TextureGamma; float4 EnvironmentGamma;
                        float4 EnvMapProjection; float4 InternalMipMapInfo[11]; };
Texture2D TextureDiffuse : register(t0);
Texture2D TextureNormal : register(t1);
Texture2D TextureSpecular : register(t2);
Texture2D TextureEtc1 : register(t3);
TextureCube TextureEnv : register(t4);
SamplerState Linear : register(s0);
float4 PS(float4 pos : SV_POSITION) : SV_Target {
    return TextureUVTransform + TextureGamma + EnvironmentGamma + EnvMapProjection + InternalMipMapInfo[10]
         + TextureDiffuse.Sample(Linear, float2(0, 0)) + TextureNormal.Sample(Linear, float2(0, 0))
         + TextureSpecular.Sample(Linear, float2(0, 0)) + TextureEtc1.Sample(Linear, float2(0, 0))
         + TextureEnv.Sample(Linear, float3(0, 0, 1));
}
)";

// Adds a scratch shader folder to the GPU texture fixture, along with helpers that read back what
// a material has left in a shader program.
class MaterialTextureTest : public TextureTest::GpuTextureTest {
protected:
    // The base runs first because the shader folder is made below the root folder that it
    // provides.
    void SetUp() override {
        TextureTest::GpuTextureTest::SetUp();
        shaders = root / "shaders";
        std::filesystem::create_directories(shaders);
        Renderer::ShaderSource::SetShaderFolder(shaders.c_str());
    }
    // The probe goes first, while the base fixture still holds its device. The shader folder is a
    // global setting and is cleared so that later tests do not look in this test's folder.
    void TearDown() override {
        probe.reset();
        Renderer::ShaderSource::SetShaderFolder(nullptr);
        TextureTest::GpuTextureTest::TearDown();
    }
    void WriteShader(const std::string& name, const std::string& vertex, const std::string& pixel) {
        std::ofstream(shaders + "/" + name + ".Vertex.hls") << vertex;
        std::ofstream(shaders + "/" + name + ".Pixel.hls") << pixel;
    }
    // Fills the image with one colour. Texel content does not matter to most tests, which compare
    // views and paths.
    void WritePng(const std::string& relative, uint32_t colour, int size = 2) {
        ASSERT_TRUE(
            TextureTest::WritePng(ProjectFile(relative), size, size, [=](int, int) { return colour; }));
    }
    // Sets the path and then raises the change event by hand, as an edit would, which makes the
    // material load the texture. Tests that call FromString alone rely on a later load step
    // instead.
    static void SetPath(TypeTexture& value, const std::string& text) {
        value.FromString(text.c_str());
        value.changed.Invoke(&value);
    }
    // The handle is kept in a member so that the returned program stays loaded until the next call
    // or the end of the test.
    Renderer::ShaderProgram* Probe() {
        WriteShader("Probe", kTextureVertex, kTexturePixel);
        probe = std::make_unique<ResourceShaderProgram>();
        probe->Load(InternString("Probe"), InternString("Probe"));
        return probe->GetProgram();
    }
    // Goes from the sampler name to its register number and from there to the view the material
    // has stored. Null means either that the shader has no such sampler or that its slot is empty.
    static Gpu::ShaderResourceView* Slot(Renderer::ShaderProgram& program, const char* sampler) {
        Renderer::ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
        const int at = ps->samplers.IndexOf(InternString(sampler));
        return at >= 0 ? ps->textureSlots[ps->samplers[at].slot] : nullptr;
    }
    // Reads the CPU copy of the constants, so a value is visible straight after Apply, without a
    // draw. Array elements are 16 bytes apart: element 2 starts 32 bytes after the offset of the
    // constant.
    static Math3D::Vector4 Value(Renderer::ShaderProgram& program, const char* name, int element = 0) {
        const Renderer::ShaderUniformArray& uniforms = program.GetImpl()->GetPixelObject()->uniforms;
        const int at = uniforms.IndexOf(InternString(name));
        // A value no test expects, so an undeclared constant fails the comparison instead of
        // passing as zeros.
        if (at < 0)
            return Math3D::Vector4(-99, -99, -99, -99);
        float v[4];
        std::memcpy(v, uniforms.cpuCopy.data() + uniforms[at].offset + element * 16, sizeof v);
        return Math3D::Vector4(v[0], v[1], v[2], v[3]);
    }
    // Accepts a missing texture and gives null. Two nulls compare equal, so tests that compare
    // views also check that there is a view at all.
    static Gpu::ShaderResourceView* View(Texture* texture) {
        return texture && texture->GetImpl() ? texture->GetImpl()->GetView() : nullptr;
    }

    std::string shaders;
    std::unique_ptr<ResourceShaderProgram> probe;
};

using V = Math3D::Vector4;

}  // namespace

TEST_F(MaterialTextureTest, AtlasImageBindsItsPageAndSetsTheUVTransform) {
    // The page image lies beside the atlas file, which names it without a folder.
    WritePng("ui/page0.png", Rgba(10, 20, 30));
    TextureTest::WriteBytes(ProjectFile("ui/atlas.xml"),
                            std::vector<uint8_t>(kAtlas, kAtlas + std::strlen(kAtlas)));
    Renderer::ShaderProgram* program = Probe();
    ASSERT_NE(nullptr, program);
    PropertyMaterial material;
    // The name in brackets is split off into atlasImageName, and the rest is the path of the atlas
    // file.
    SetPath(material.textureDiffuse, "$project/ui/atlas.xml[button]");
    EXPECT_STREQ("button", material.atlasImageName.GetText());
    ASSERT_NE(nullptr, material.texture.GetAtlas().GetAtlas()) << "the cut path names the atlas";
    material.Apply(*program);
    Texture* page = material.texture.GetAtlas().GetAtlas()->GetPage(0);
    ASSERT_NE(nullptr, View(page));
    EXPECT_EQ(View(page), Slot(*program, "TextureDiffuse"));
    EXPECT_EQ(V(page->uvTransform[0], page->uvTransform[1], page->uvTransform[2], page->uvTransform[3]),
              Value(*program, "TextureUVTransform"));
    // Guards the comparison above: had the page kept the plain transform, both sides would be
    // equal without the image having been looked up.
    EXPECT_NE(V(0, 0, 1, 1), Value(*program, "TextureUVTransform"));

    // Same atlas, unknown image. The transform of the button must not linger from the previous
    // Apply.
    SetPath(material.textureDiffuse, "$project/ui/atlas.xml[nothing]");
    material.Apply(*program);
    EXPECT_EQ(V(0, 0, 1, 1), Value(*program, "TextureUVTransform"))
        << "an unknown image keeps the plain transform";
}

TEST_F(MaterialTextureTest, MaterialFromAFileLooksNextToItFirst) {
    WritePng("materials/wood.png", Rgba(200, 0, 0));
    WritePng("textures/wood.png", Rgba(0, 200, 0));
    WritePng("textures/stone.png", Rgba(0, 0, 200));
    {
        // The writing object lives in its own scope and is gone before the file is read, so the
        // loaded material comes from disk.
        MaterialFile source;
        // The stored path points to the textures folder, but a file of the same name lies next to
        // the material file, and that one must win. The stone image has no such neighbour and
        // shows the fallback.
        source.material.textureDiffuse.FromString("$project/textures/wood.png");
        source.material.typedTextures[1].FromString("$project/textures/stone.png");
        ASSERT_TRUE(source.SaveToPath(ProjectPath("materials/wood.fmat")));
    }
    ResourceMaterial handle;
    MaterialFile* file = handle.Load(ProjectPath("materials/wood.fmat"));
    ASSERT_NE(nullptr, file);
    Texture* diffuse = file->material.texture.GetTexture();
    ASSERT_NE(nullptr, diffuse);
    EXPECT_NE(std::string::npos,
              std::string(diffuse->GetPath().GetFullPath().GetText()).find("materials/wood.png"))
        << diffuse->GetPath().GetFullPath().GetText();
    Texture* normal = file->material.typedHandles[1].GetTexture();
    ASSERT_NE(nullptr, normal) << "falls back to the stored path";
    EXPECT_NE(std::string::npos,
              std::string(normal->GetPath().GetFullPath().GetText()).find("textures/stone.png"));

    // Uses the same stored path as above. Since this material has no file of its own, there is no
    // folder to look in first, and the path is taken as it stands.
    PropertyMaterial embedded;  // no file: the stored path
    SetPath(embedded.textureDiffuse, "$project/textures/wood.png");
    ASSERT_NE(nullptr, embedded.texture.GetTexture());
    EXPECT_NE(std::string::npos, std::string(embedded.texture.GetTexture()->GetPath().GetFullPath().GetText())
                                     .find("textures/wood.png"));
}

TEST_F(MaterialTextureTest, TextureCacheKeepsTheLastLoadsUpToItsSize) {
    for (const char* name : {"a", "b", "c"})
        WritePng(std::string("cache/") + name + ".png", Rgba(1, 2, 3));
    PropertyMaterial material;
    // With room for two, loading a, b and c pushes out a and leaves b and c, oldest first.
    material.textureCacheSize.value = 2;
    for (const char* name : {"a", "b", "c"})
        SetPath(material.textureDiffuse, std::string("$project/cache/") + name + ".png");
    ASSERT_EQ(2u, material.textureCache.size());
    ASSERT_NE(nullptr, material.textureCache[0]->GetTexture());
    EXPECT_NE(
        std::string::npos,
        std::string(material.textureCache[0]->GetTexture()->GetPath().GetFullPath().GetText()).find("b.png"));
    EXPECT_NE(
        std::string::npos,
        std::string(material.textureCache[1]->GetTexture()->GetPath().GetFullPath().GetText()).find("c.png"));

    // Raising the event for the new size trims the cache at once; it does not wait for the next
    // texture load.
    material.textureCacheSize.value = 0;
    material.textureCacheSize.changed.Invoke(&material.textureCacheSize);
    EXPECT_TRUE(material.textureCache.empty());
    SetPath(material.textureDiffuse, "$project/cache/a.png");
    EXPECT_TRUE(material.textureCache.empty()) << "size 0 keeps no extra handles";
}

TEST_F(MaterialTextureTest, SamplersFallBackToTheSharedDefaults) {
    // Stand-in default textures in an engine data folder of the test.
    Renderer::ShaderProgram* program = Probe();
    ASSERT_NE(nullptr, program);
    SharedResource* shared = SharedResource::Current();
    ASSERT_NE(nullptr, shared);
    WritePng("defaults/check.png", Rgba(255, 0, 255));
    WritePng("defaults/white.png", Rgba(255, 255, 255));
    WritePng("defaults/normal.png", Rgba(128, 128, 255));
    // Fills the shared fallback slots with distinct images, so that each sampler can be traced to
    // the default it received.
    ASSERT_TRUE(shared->textures[SharedResource::kDiffuseFallback].Load(ProjectPath("defaults/check.png")));
    ASSERT_TRUE(shared->textures[SharedResource::kDetailFallback].Load(ProjectPath("defaults/white.png")));
    ASSERT_TRUE(shared->textures[SharedResource::kNormalFallback].Load(ProjectPath("defaults/normal.png")));

    WritePng("defaults/env.png", Rgba(10, 10, 90));
    WritePng("defaults/cameraenv.png", Rgba(90, 10, 10));
    ASSERT_TRUE(shared->textures[SharedResource::kEnvironment].Load(ProjectPath("defaults/env.png")));
    // This handle stays in scope for the whole test because the camera holds nothing but a plain
    // pointer to the texture.
    ResourceTexture cameraEnvironment;
    ASSERT_TRUE(cameraEnvironment.Load(ProjectPath("defaults/cameraenv.png")));

    PropertyMaterial material;
    MaterialCamera camera;
    camera.environment = cameraEnvironment.GetTexture();
    material.camera = &camera;
    material.Apply(*program);
    EXPECT_EQ(View(camera.environment), Slot(*program, "TextureEnv")) << "the camera's environment first";
    // Nothing was set between the two calls, yet the second expects the shared environment. The
    // camera's environment therefore serves one Apply, and a caller must supply it again for the
    // next.
    material.Apply(*program);
    EXPECT_EQ(View(shared->GetDefaultTexture(5)), Slot(*program, "TextureEnv")) << "then the shared one";
    EXPECT_EQ(View(shared->GetDefaultTexture(1)), Slot(*program, "TextureDiffuse"));
    EXPECT_EQ(View(shared->GetDefaultTexture(4)), Slot(*program, "TextureNormal"));
    EXPECT_EQ(View(shared->GetDefaultTexture(2)), Slot(*program, "TextureSpecular"));
    // The extra texture slot has no default of its own and shares the one for the diffuse texture.
    EXPECT_EQ(View(shared->GetDefaultTexture(1)), Slot(*program, "TextureEtc1"));

    WritePng("own/diffuse.png", Rgba(1, 1, 1));
    WritePng("own/etc.png", Rgba(2, 2, 2));
    SetPath(material.textureDiffuse, "$project/own/diffuse.png");
    // Array index 0 belongs to the sampler whose name ends in 1.
    SetPath(material.textureEtc[0], "$project/own/etc.png");
    material.Apply(*program);
    EXPECT_EQ(View(material.texture.GetTexture()), Slot(*program, "TextureDiffuse"));
    EXPECT_EQ(View(material.etcHandles[0].GetTexture()), Slot(*program, "TextureEtc1"));
    // The comparison above would also hold if both views were null, so this makes sure that a
    // texture is really bound.
    EXPECT_NE(nullptr, Slot(*program, "TextureDiffuse"));
    // A texture whose gamma was never set sends 1 in the first component and zeros in the rest.
    EXPECT_EQ(V(1, 0, 0, 0), Value(*program, "TextureGamma"));
}

TEST_F(MaterialTextureTest, AMissingTextureFileIsNamedInTheLogAtTheDefaultMask) {
    Renderer::ShaderProgram* program = Probe();
    ASSERT_NE(nullptr, program);
    // Created before the path is set, so that messages from the load and from Apply are both
    // captured. The mask is the default one: the message must show up without extra logging
    // switched on.
    ResourceTest::LogCapture log(Debugger::InitialLogMask);
    PropertyMaterial material;
    SetPath(material.textureDiffuse, "$project/own/misspelt.png");
    material.Apply(*program);
    EXPECT_EQ(nullptr, material.texture.GetTexture());
    const std::string file = ProjectFile("own/misspelt.png");
    int named = 0;
    // Both the message and the full file name must be on the same line; the truth value counts as
    // 1 or 0.
    for (const std::string& line : log.lines)
        named += line.find("Texture File Open") != std::string::npos && line.find(file) != std::string::npos;
    EXPECT_GE(named, 1) << "no line names " << file;
}

TEST_F(MaterialTextureTest, GammaOfTheDiffuseTextureExceptForRadianceImages) {
    Renderer::ShaderProgram* program = Probe();
    ASSERT_NE(nullptr, program);
    WritePng("gamma/plain.png", Rgba(9, 9, 9));
    PropertyMaterial material;
    SetPath(material.textureDiffuse, "$project/gamma/plain.png");
    Texture* plain = material.texture.GetTexture();
    ASSERT_NE(nullptr, plain);
    // Set on the loaded texture, not on the material, and after loading. Apply has to read the
    // current value from the texture.
    plain->GetProperties().textureGamma.value = 2.2f;
    material.Apply(*program);
    EXPECT_EQ(V(2.2f, 0, 0, 0), Value(*program, "TextureGamma"));

    // A tiny Radiance file: header, resolution, one flat run-length-free scanline of 2 pixels.
    std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n";
    // Two pixels of red, green, blue and a shared exponent. In this format 129 means a scale of 2,
    // so 128, 64, 32 stand for about 1, 0.5 and 0.25.
    const uint8_t pixels[] = {128, 64, 32, 129, 128, 64, 32, 129};
    hdr.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    TextureTest::WriteBytes(ProjectFile("gamma/sky.hdr"), std::vector<uint8_t>(hdr.begin(), hdr.end()));
    SetPath(material.textureDiffuse, "$project/gamma/sky.hdr");
    Texture* sky = material.texture.GetTexture();
    ASSERT_NE(nullptr, sky);
    // Confirms that the file was recognised as a Radiance image; otherwise the check below would
    // not test the exception.
    ASSERT_EQ(TextureImpl::KindHdr, sky->GetImpl()->imageKind);
    // The same 2.2 as for the plain image, so the 1 expected below can only come from the image
    // kind.
    sky->GetProperties().textureGamma.value = 2.2f;
    material.Apply(*program);
    EXPECT_EQ(V(1, 0, 0, 0), Value(*program, "TextureGamma")) << "Radiance images send 1";
}

namespace {

// World, its inverse and the view-projection as identities: object space is clip space.
struct IdentityTransforms : Renderer::ShaderComponentLink {
    // With identity matrices the corner positions are used as clip coordinates. The camera sits at
    // z = -1, on the side the quad's normals point to.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        Math3D::Matrix identity;
        identity.SetIdentity();
        for (const char* name : {"World", "WorldInverse", "View", "Proj", "ViewProj"})
            program.SetMatrix(InternString(name), identity);
        program.SetVector4(InternString("CameraPos"), Math3D::Vector4(0, 0, -1, 1));
    }
};

}  // namespace

// Goes through the whole path: load the material, build its states, apply constants and textures,
// draw, and read back one texel per quadrant.
TEST_F(MaterialTextureTest, DefaultMaterialDrawsItsTextureColours) {
    // Replaces the scratch folder with the real shaders. The path is relative, so the test has to
    // run from the folder that holds enginedata.
    Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    ASSERT_TRUE(TextureTest::WritePng(ProjectFile("draw/quad.png"), 2, 2, [](int x, int y) {
        // Row first, then column, which matches how the comment above lists the corners.
        const uint32_t colours[2][2] = {{Rgba(255, 0, 0), Rgba(0, 255, 0)},
                                        {Rgba(0, 0, 255), Rgba(255, 255, 255)}};
        return colours[y][x];
    }));
    PropertyMaterial material;
    material.ambientColorRate.value = 1.0f;  // no lights: the ambient term alone shows the texture
    // Nearest filtering in both directions keeps the four texels apart, so each quadrant of the
    // target has one flat colour. Linear filtering would mix them.
    material.magFilter.value = 1;            // "Nearest"
    material.minFilter.value = 1;
    material.cullBackFace.value = 0;
    // No change event is raised here; OnLoaded below loads the texture and the program together,
    // as it would after reading a file.
    material.textureDiffuse.FromString("$project/draw/quad.png");
    material.OnLoaded();
    Renderer::ShaderProgram* program = material.program.GetProgram();
    ASSERT_NE(nullptr, program) << "the Default program";
    ASSERT_NE(nullptr, material.texture.GetTexture());

    Gpu::Texture2DDesc desc;
    desc.width = desc.height = 16;
    desc.format = Gpu::Format::R8G8B8A8Unorm;
    desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* view = nullptr;
    ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
    ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &view));
    context->OMSetRenderTargets(1, &view, nullptr);
    Gpu::Viewport viewport{0, 0, 16, 16, 0, 1};
    context->RSSetViewports(1, &viewport);
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(view, black);

    Renderer::VertexBuffer buffer;
    buffer.SetProgram(program);
    Renderer::VertexBufferImpl& impl = *buffer.GetImpl();
    impl.Allocate(6);
    // Each row is a position followed by a texture coordinate. The top left corner at -1, 1 has
    // coordinate 0, 0, so v grows downwards and the image appears upright.
    const float corners[6][5] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},  {1, -1, 0, 1, 1},
                                 {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    const float normal[3] = {0, 0, -1};
    for (int v = 0; v < 6; ++v) {
        // The first three floats of a row go to the position, and the two after them to the
        // texture coordinate.
        std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], 3 * sizeof(float));
        std::memcpy(impl.AttributeAddress(v, InternString("Normal")), normal, sizeof normal);
        std::memcpy(impl.AttributeAddress(v, InternString("UV")), corners[v] + 3, 2 * sizeof(float));
    }
    ASSERT_TRUE(impl.Upload(6));

    material.GetImpl()->Apply();
    ASSERT_TRUE(program->GetImpl()->Bind());
    IdentityTransforms transforms;
    Renderer::ShaderComponentLinkSet links;
    links.Add(&transforms);
    // The material is itself a link: it adds its colours and textures to the matrices set by the
    // other link.
    links.Add(&material);
    links.Apply(*program, 0);
    // Applying the links has just stored the texture views in the pixel shader's slots. This step
    // binds them to the device context, so it must come after the links and before the draw.
    program->GetImpl()->GetPixelObject()->BindTextures();
    ASSERT_TRUE(buffer.Draw(6, Renderer::PrimitiveTriangleList));

    const std::vector<uint32_t> texels = ReadTexels(target);
    ASSERT_EQ(256u, texels.size());
    // Index 4 * 16 + 4 is row 4, column 4, the middle of the top left 8x8 quadrant. The other
    // three use 12 for the right half or the lower half, well away from the borders between
    // colours.
    EXPECT_EQ(Rgba(255, 0, 0), texels[4 * 16 + 4]);
    EXPECT_EQ(Rgba(0, 255, 0), texels[4 * 16 + 12]);
    EXPECT_EQ(Rgba(0, 0, 255), texels[12 * 16 + 4]);
    EXPECT_EQ(Rgba(255, 255, 255), texels[12 * 16 + 12]);
    // Unbinds the target from the context before the test gives up its own references to the view
    // and the texture.
    context->ClearState();
    view->Release();
    target->Release();
}
