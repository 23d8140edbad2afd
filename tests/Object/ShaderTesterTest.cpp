// The shader tester drawn offscreen and read back: the quad with the named shader pair and its
// texture, the checker texture without one, the first vertex layout kept, and the yellow overlay
// of a selected tester.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Object/Fbx/ModelSceneFixture.h"
#include "Object/ShaderTester/ShaderTester.h"
#include "Resource/Texture/Base/Texture.h"
#include "app/RegisterEngine.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/Path.h"
#include "Scene/Camera.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/View.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"

using namespace Tovra;
using Scene::ShaderTester;

namespace {

namespace fs = std::filesystem;

// The camera of these draws: clip space is world space, and full ambient light shows the albedo.
struct ClipSpaceCamera : Renderer::ShaderComponentLink {
    // The three matrices are set to identity, so a quad vertex at -0.5 stays at -0.5 in clip space
    // and the pixels it covers can be worked out by hand.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        static const BasicType::InternString kView("View"), kProj("Proj"), kViewProj("ViewProj"),
            kAmbient("AmbientColor"), kAmbientRate("AmbientColorRate");
        const Math3D::Matrix identity;
        program.SetMatrix(kView, identity);
        program.SetMatrix(kProj, identity);
        program.SetMatrix(kViewProj, identity);
        program.SetVector4(kAmbient, Math3D::Vector4(1, 1, 1, 1));
        program.SetVector4(kAmbientRate, Math3D::Vector4(1, 0, 0, 0));
    }
};

// Channels are 0 to 255. A failed readback leaves -1 in all three, which passes neither IsWhite
// nor IsClear.
struct Rgb {
    int r, g, b;
};

// Adds a small offscreen target to the model scene fixture, from which device, context, root,
// scratch and world come. A test adds a tester, sets its properties, calls OnLoaded, then
// MakeTarget, Draw and Pixel in that order.
class ShaderTesterTest : public FbxSceneTest::ModelSceneTest {
protected:
    // Saved testers load by class name, whichever test of the program ran first.
    void SetUp() override {
        ModelSceneTest::SetUp();
        Tool::RegisterEngine();
    }
    // The view goes before its texture, and both before the base class tears down. This also runs
    // after tests that never called MakeTarget, with both pointers still null.
    void TearDown() override {
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
        ModelSceneTest::TearDown();
    }
    // Tests call this again for each fresh picture, so the earlier pair is released first. A
    // failed ASSERT here only leaves this helper; the calling test goes on.
    void MakeTarget() {
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
        Gpu::Texture2DDesc desc;
        desc.width = desc.height = kSize;
        desc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = Gpu::Bind::RenderTarget | Gpu::Bind::ShaderResource;
        ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &target));
        ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(target, nullptr, &targetView));
        context->OMSetRenderTargets(1, &targetView, nullptr);
        Gpu::Viewport v{0, 0, float(kSize), float(kSize), 0.0f, 1.0f};
        context->RSSetViewports(1, &v);
        // Opaque blue differs from the white texture and from the yellow overlay, so IsClear can
        // tell a pixel that nothing covered.
        const float clear[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        context->ClearRenderTargetView(targetView, clear);
    }
    // The render target cannot be mapped by the CPU, so the whole of it is copied into a temporary
    // staging texture and one texel is read there. Row 0 is the top of the picture.
    Rgb Pixel(uint32_t x, uint32_t y) {
        Gpu::Texture2DDesc desc;
        target->GetDesc(&desc);
        // Size and format stay those of the target because CopyResource needs them equal. A
        // staging texture takes no bind flags, so the two of the target are cleared.
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        desc.miscFlags = 0;
        Gpu::Texture2D* staging = nullptr;
        EXPECT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &staging));
        Rgb rgb{-1, -1, -1};
        if (!staging)
            return rgb;
        context->CopyResource(staging, target);
        Gpu::MappedSubresource mapped;
        if (context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped) == Gpu::Results::Ok) {
            // Rows are rowPitch bytes apart, which may be more than 32 * 4 = 128. Pixel (10, 22)
            // is read at 22 * rowPitch + 40.
            const uint8_t* p = static_cast<const uint8_t*>(mapped.data) + size_t(y) * mapped.rowPitch + x * 4;
            rgb = {p[0], p[1], p[2]};
            context->Unmap(staging, 0);
        }
        staging->Release();
        return rgb;
    }
    // Puts a new tester into its own container, after a TransformGroup, under the given parent or
    // the fixture's root. OnLoaded is left to the test, so that properties can be set before the
    // tester loads its program and texture.
    ShaderTester* AddTester(Component::Container* parent = nullptr) {
        auto* container = new Component::Container;
        (parent ? parent : root.get())->AppendChild(container);
        container->AddComponent(new Scene::TransformGroup);
        auto* tester = new ShaderTester;
        container->AddComponent(tester);
        return tester;
    }
    // The view and the link set live only for this one call. A null camera is passed on as it is;
    // only the shadow pass case hands in a real one.
    bool Draw(ShaderTester* tester, Scene::Camera* camera = nullptr) {
        ClipSpaceCamera view;
        Renderer::ShaderComponentLinkSet links;
        links.Add(&view);
        return tester->Draw(camera, &links);
    }
    // Changes the texture of a tester that is already loaded. The changed event is invoked by hand
    // after the assignment, so the texture follows without a second OnLoaded.
    static void SetTexture(ShaderTester* tester, const FileIO::Path& path) {
        tester->testerProperty.textureDiffuse.value.Assign(path);
        tester->testerProperty.textureDiffuse.changed.Invoke(&tester->testerProperty.textureDiffuse);
    }
    // A copy of white.png in the project folder.
    FileIO::Path ProjectImage(const char* name) {
        fs::copy_file(fs::path(VL_SOURCE_DIR) / "enginedata/textures/white.png",
                      scratch / ("docs/" + std::string(name)), fs::copy_options::overwrite_existing);
        return ProjectPath(name);
    }
    // The margin of five steps per channel absorbs small rounding in the shader and in the 8-bit
    // format.
    static bool IsWhite(const Rgb& c) { return c.r > 250 && c.g > 250 && c.b > 250; }
    static bool IsClear(const Rgb& c) { return c.r < 5 && c.g < 5 && c.b > 250; }

    // With 32 pixels the quad from -0.5 to 0.5 covers pixels 8 to 23 in both directions: (-0.5 +
    // 1) * 0.5 * 32 = 8 and (0.5 + 1) * 0.5 * 32 = 24. The sample points of the tests follow from
    // this.
    static constexpr uint32_t kSize = 32;
    Gpu::Texture2D* target = nullptr;
    Gpu::RenderTargetView* targetView = nullptr;
};

TEST_F(ShaderTesterTest, DefaultShadersDrawTheTexturedQuad) {
    ShaderTester* tester = AddTester();
    EXPECT_STREQ(tester->testerProperty.vertexShader.value.GetText(), "ShaderTester");
    EXPECT_STREQ(tester->testerProperty.pixelShader.value.GetText(), "ShaderTester");
    // Only the value is set here, with no changed event, because OnLoaded on the next line reads
    // it.
    tester->testerProperty.textureDiffuse.value = ProjectImage("wall.png");
    tester->OnLoaded();
    ASSERT_NE(tester->testerProperty.program.GetProgram(), nullptr);
    MakeTarget();
    EXPECT_TRUE(Draw(tester));
    EXPECT_TRUE(IsWhite(Pixel(16, 16)));
    // A second sample close to the lower left corner of the quad shows that more than its middle
    // is filled.
    EXPECT_TRUE(IsWhite(Pixel(10, 22)));
    EXPECT_TRUE(IsClear(Pixel(2, 2))) << "the quad covers the middle half only";
    Geometry::BoundingBox box;
    // The box comes from the generated mesh, so its half size of 0.5 matches the area found in the
    // picture.
    tester->GetLocalBox(box);
    EXPECT_FLOAT_EQ(box.min.x, -0.5f);
    EXPECT_FLOAT_EQ(box.max.y, 0.5f);
}

TEST_F(ShaderTesterTest, WithoutTheShaderSourcesNothingIsDrawnAndDrawStillSucceeds) {
    const fs::path bare = scratch / "bare-shaders";
    fs::create_directories(bare);
    // The entries of this folder must themselves be symbolic links: read_symlink throws for a
    // plain file. The new links point straight at the final targets.
    for (const auto& entry : fs::directory_iterator(scratch / "cwd/enginedata/hls11")) {
        // rfind with position 0 only matches at the start, so this is a prefix test. The dot
        // belongs to the prefix, so a longer name that merely begins with ShaderTester is still
        // linked.
        if (entry.path().filename().string().rfind("ShaderTester.", 0) != 0)
            fs::create_symlink(fs::read_symlink(entry.path()), bare / entry.path().filename());
    }
    // The folder has to be switched before OnLoaded, which is where the tester looks for its
    // program.
    Renderer::ShaderSource::SetShaderFolder(bare.c_str());
    ShaderTester* tester = AddTester();
    tester->OnLoaded();
    EXPECT_EQ(tester->testerProperty.program.GetProgram(), nullptr);
    MakeTarget();
    // A missing program counts as nothing to draw, not as a failure, so the result is true while
    // the target keeps its clear colour.
    EXPECT_TRUE(Draw(tester));
    EXPECT_TRUE(IsClear(Pixel(16, 16)));
    Geometry::BoundingBox box;
    EXPECT_FALSE(tester->GetLocalBox(box).IsValid()) << "no layout, no mesh";
}

TEST_F(ShaderTesterTest, BracketSuffixIsCutAndAnEmptyPathBindsTheChecker) {
    ShaderTester* tester = AddTester();
    tester->OnLoaded();
    FileIO::Path suffixed = ProjectImage("tile.png");
    // Only tile.png exists on disk. The texture can load only if the part from the bracket on is
    // removed, and the key checked below shows the shortened name.
    suffixed.SetAliased(BasicType::InternString("project"), "tile.png[frame3]");
    SetTexture(tester, suffixed);
    ASSERT_NE(tester->testerProperty.texture.GetTexture(), nullptr);
    EXPECT_STREQ(tester->testerProperty.texture.GetKey()->GetRelative().GetText(), "tile.png");
    MakeTarget();
    Draw(tester);
    EXPECT_TRUE(IsWhite(Pixel(16, 16)));

    SetTexture(tester, FileIO::Path());
    // The property holds no texture now. The checker is bound at draw time and does not appear as
    // the tester's own texture.
    EXPECT_EQ(tester->testerProperty.texture.GetTexture(), nullptr);
    MakeTarget();
    Draw(tester);
    // Pixel (12, 12) lies inside the quad, so a colour that is neither white nor the clear blue
    // must come from the checker.
    const Rgb checker = Pixel(12, 12);
    EXPECT_FALSE(IsWhite(checker)) << checker.r << " " << checker.g << " " << checker.b;
    EXPECT_FALSE(IsClear(checker));
}

TEST_F(ShaderTesterTest, SavedTesterFindsTheTextureNextToItsSceneFile) {
    const fs::path folder = scratch / "docs/scenes";
    fs::create_directories(folder);
    fs::copy_file(fs::path(VL_SOURCE_DIR) / "enginedata/textures/white.png", folder / "painted.png");
    const FileIO::Path scenePath((folder / "tester.fsf").c_str());
    {
        // The first scene lives in its own block, so it is destroyed before the file is loaded
        // into a second one.
        std::unique_ptr<Component::Container> scene(new Component::Container);
        scene->SetRootContainer(scene.get());
        ShaderTester* tester = AddTester(scene.get());
        // This test creates no file at that path. The only painted.png it makes lies beside the
        // scene file, so finding the texture proves the search by file name.
        tester->testerProperty.textureDiffuse.value.SetAliased(BasicType::InternString("project"),
                                                               "elsewhere/painted.png");
        ASSERT_TRUE(scene->SaveToPath(scenePath));
    }
    std::unique_ptr<Component::Container> loaded(new Component::Container);
    loaded->SetRootContainer(loaded.get());
    ASSERT_TRUE(loaded->LoadFromPath(scenePath));
    ASSERT_EQ(loaded->GetChildCount(), 1);
    // If the component was not found, the cast keeps the null pointer and the ASSERT below stops
    // the test.
    auto* tester =
        static_cast<ShaderTester*>(loaded->GetChild(0)->FindComponent(ShaderTester::ClassName(), 0));
    ASSERT_NE(tester, nullptr);
    tester->OnLoaded();
    ASSERT_NE(tester->testerProperty.texture.GetTexture(), nullptr) << "the file next to the scene is found";
    EXPECT_EQ(tester->testerProperty.texture.GetKey()->GetFileName(), BasicType::String("painted.png"));
}

TEST_F(ShaderTesterTest, ANewVertexShaderKeepsTheFirstLayout) {
    ShaderTester* tester = AddTester();
    tester->OnLoaded();
    // The same buffer object is read before and after the shader change, so the expectations
    // compare its later state with the numbers saved here.
    Renderer::VertexBufferImpl* buffer = tester->vertexBuffer.GetImpl();
    ASSERT_FALSE(buffer->vertices.empty());
    const int floats = buffer->floatsPerVertex;
    const size_t attributes = buffer->accesses.size();
    const Renderer::ShaderProgram* const firstLayout = tester->vertexBuffer.layoutProgram;
    tester->testerProperty.vertexShader.value.AssignText("2DScreen");
    tester->testerProperty.vertexShader.changed.Invoke(&tester->testerProperty.vertexShader);
    EXPECT_STREQ(tester->testerProperty.program.GetVertexName().GetText(), "2DScreen");
    // Building again with the new program in place must succeed and still use the layout of the
    // first one.
    EXPECT_TRUE(tester->BuildMesh());
    EXPECT_EQ(buffer->floatsPerVertex, floats);
    EXPECT_EQ(buffer->accesses.size(), attributes);
    // The layout is not re-pointed at the new program. (The first program may be gone by now and the
    // new one may sit at its address, so only the stored pointer is compared, never the programs.)
    EXPECT_EQ(tester->vertexBuffer.layoutProgram, firstLayout);
}

TEST_F(ShaderTesterTest, GeometryHasTwoWindingsAndWritesOnlyChanges) {
    // This tester has no container and was never loaded: generating the geometry needs neither.
    ShaderTester tester;
    int topology = 0;
    std::vector<Math3D::Vector3> positions, normals, tangents;
    std::vector<int> indices;
    std::vector<Math3D::Vector2> uvs;
    std::vector<Math3D::Color> colors;
    ASSERT_TRUE(tester.GenerateGeometry(topology, positions, normals, tangents, indices, uvs, colors, nullptr,
                                        false));
    EXPECT_EQ(topology, 2);
    // The two triangles share the edge between vertices 1 and 3. The last argument flips the
    // winding by swapping the second and third index of each, so 0, 3, 1 becomes 0, 1, 3.
    EXPECT_EQ(indices, (std::vector<int>{0, 3, 1, 1, 3, 2}));
    ASSERT_EQ(uvs.size(), 4u);
    EXPECT_EQ(uvs[0].y, 1.0f);
    EXPECT_TRUE(tangents.empty());
    EXPECT_TRUE(colors.empty());
    // The filled vectors are passed in again. Exactly six indices must come back, so the old ones
    // are replaced and not appended to.
    tester.GenerateGeometry(topology, positions, normals, tangents, indices, uvs, colors, nullptr, true);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 3, 1, 2, 3}));
}

TEST_F(ShaderTesterTest, SelectedTesterInEditModeGetsTheYellowOverlayAlsoInTheShadowPass) {
    ShaderTester* tester = AddTester();
    tester->testerProperty.textureDiffuse.value = ProjectImage("base.png");
    tester->OnLoaded();
    Scene::Camera shadow;
    shadow.isShadowCamera = true;
    const struct {
        bool selected, editMode;
        Scene::Camera* camera;
        // The overlay needs both selection and edit mode: the last two rows switch off one of them
        // each. The second row keeps both on and draws with a shadow camera.
        bool yellow;
    } cases[] = {{true, true, nullptr, true},
                 {true, true, &shadow, true},
                 {true, false, nullptr, false},
                 {false, true, nullptr, false}};
    for (const auto& c : cases) {
        tester->owner->SetSelected(c.selected);
        world->editMode = c.editMode;
        MakeTarget();
        EXPECT_TRUE(Draw(tester, c.camera));
        const Rgb p = Pixel(16, 16);
        // White fails on its blue channel and the blue clear colour on its red one, so neither
        // passes for yellow.
        const bool yellow = p.r > 180 && p.g > 180 && p.b < 40;
        EXPECT_EQ(yellow, c.yellow) << p.r << " " << p.g << " " << p.b;
        if (!c.yellow) {
            EXPECT_TRUE(IsWhite(p));
        }
        Gpu::SafeRelease(targetView);
        Gpu::SafeRelease(target);
    }
}

// Writes a tester with a changed pixel shader name to memory and reads it into a second tester.
// "Flat" differs from the default name, so the final check cannot pass on an untouched object.
TEST_F(ShaderTesterTest, RecordRefusesNewerVersions) {
    ShaderTester saved;
    saved.testerProperty.pixelShader.value.AssignText("Flat");
    FileIO::MemFile file;
    {
        // The writing archive ends with this block, before the file is rewound and read from its
        // start.
        FileIO::Archive ar(&file);
        ASSERT_TRUE(saved.Save(ar));
    }
    file.Rewind();
    ShaderTester loaded;
    FileIO::Archive ar(&file);
    ASSERT_TRUE(loaded.Load(ar));
    EXPECT_STREQ(loaded.testerProperty.pixelShader.value.GetText(), "Flat");
}

}  // namespace
