/*
 * Gives each test a fresh render context, a device and an empty World, draws frames into a sized
 * window and returns the picture as RGBA bytes. A test that looks at pixels calls OpenWindow,
 * fills the scene with cameras, cubes and suns, then calls Frame and BackBuffer and reads single
 * pixels with At. BackBuffer also stores the row width that At needs, so it has to run before At.
 * The scene and the window depend on the device, and the device on the context, so teardown goes
 * in that order. The red quad at the end is a drawable of its own for tests that need to step in
 * just before a draw.
 */
#pragma once
// A render device, a window and a World scene for the tests that render frames and read the
// picture back: a cube drawable, cameras, suns and the back buffer's pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SceneCubeDrawable.h"
#include "WorldTestSupport.h"
#include "Component/Container.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/SharedResource.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "app/FrameCapture.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"

namespace WorldTest {

using Tovra::BasicType::InternString;
using Tovra::Renderer::RenderDeviceDX;
using Tovra::Renderer::RenderWindowDX;
using Tovra::Scene::CameraRenderParameter;
namespace Renderer = Tovra::Renderer;
namespace Math3D = Tovra::Math3D;
namespace Gpu = Tovra::Gpu;
namespace Resource = Tovra::Resource;
namespace Context = Tovra::Context;
namespace Scene = Tovra::Scene;

// Writes an RGBA read-back as a binary PPM, to look at a frame by eye.
inline void WritePpm(const std::string& path, const std::vector<uint8_t>& image, uint32_t width) {
    // A width of 0 gives height 0 instead of a division by zero. 12288 bytes at width 64 give
    // 12288 / 4 / 64 = 48 rows.
    const uint32_t height = width ? uint32_t(image.size() / 4 / width) : 0;
    std::ofstream out(path, std::ios::binary);
    out << "P6 " << width << " " << height << " 255\n";
    // Steps by whole pixels of four bytes and writes the first three, as a PPM has no alpha. The
    // bound leaves out an incomplete pixel at the end.
    for (size_t i = 0; i + 3 < image.size(); i += 4)
        out.write(reinterpret_cast<const char*>(&image[i]), 3);
}

class CameraRenderFixture : public ::testing::Test {
protected:
    // The shader set the shared resources and every program load from.
    virtual const char* ShaderFolder() const { return "enginedata/hls11"; }
    void SetUp() override {
        // Reset here and again in TearDown, so a system description changed by one test does not
        // carry over to the next.
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // The class defaults of the scene groups outlive every render context: build them
            // while none is current.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
        }
        Context::Context::Create();
        // Set before LoadSharedResources, which already loads shaders from this folder.
        Renderer::ShaderSource::SetShaderFolder(ShaderFolder());
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        // A failure here ends SetUp and skips the test's body, but TearDown still runs; that is
        // why it accepts a missing scene and window.
        ASSERT_TRUE(device->CreateDevice());
        Context::Context::LoadSharedResources();
        scene = std::make_unique<WorldScene>();
    }
    void TearDown() override {
        // The scene goes first, while the device its drawables use is still there. The window is
        // taken off the device before it is destroyed, so the device keeps no pointer to it, and
        // the context goes after the device has shut down.
        scene.reset();
        if (window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }
    void OpenWindow(int width, int height) {
        window = std::make_unique<RenderWindowDX>();
        // The handle is a fixed number and no window is created for it, so the size is passed in
        // explicitly below.
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x6000)));
        device->AddWindowSized(window.get(), width, height);
        ASSERT_EQ(width, window->screen.width);
    }
    // A camera at (0, 0, -3) looking along +z.
    Camera* AddCamera(float order = 0) {
        Container* c = scene->Child();
        Place(c, 0, 0, -3);
        Camera* camera = scene->AddCamera(c);
        // Cameras draw by ascending order; one with a negative order is left out of the frame.
        camera->property.renderOrder.value = order;
        return camera;
    }
    // A camera's background settings: the background type, the grid (seen from above the ground
    // plane, looking down at it), a far plane (0 keeps the camera's) and an engine texture (null: none).
    static void SetBackground(Camera* camera, int backgroundType, bool grid, float farPlane,
                              const char* engineTexture) {
        Scene::PropertyCamera& p = camera->property;
        p.backgroundType.value = backgroundType;
        p.drawGrid.value = grid;
        if (grid)
            GroupOf(camera->owner)
                ->LookAt(Math3D::Vector3(0, 2, -3), Math3D::Vector3(0, 0, 0), Math3D::Vector3(0, 1, 0));
        if (farPlane > 0)
            p.farViewPlane.value = farPlane;
        if (engineTexture) {
            p.backgroundTextureFile.value = Tovra::FileIO::Path::EngineData(engineTexture);
            // The changed event is raised by hand once the new path is in place, so its listeners
            // read the new value.
            p.backgroundTextureFile.changed.Invoke(&p.backgroundTextureFile);
        }
    }
    CubeDrawable* AddCube(float x, float y, float z, float sx = 1, float sy = 1, float sz = 1,
                          Math3D::Color colour = Math3D::Color(1, 1, 1, 1)) {
        Container* c = scene->Child();
        Place(c, x, y, z);
        auto* cube = new CubeDrawable(sx, sy, sz, colour);
        c->AddComponent(cube);
        return cube;
    }
    // The arguments are the direction the light shines along: (0, -1, 0.001) is a sun almost
    // straight overhead.
    Light* AddSun(float dx, float dy, float dz) {
        Container* c = scene->Child();
        GroupOf(c)->LookAtLocalDirection(Vector3(dx, dy, dz));
        Light* light = scene->AddLight(c, Scene::TypeLightType::Directional, Scene::TypeLightRange::Global);
        return light;
    }
    // The assertions end only this helper, not the calling test; a failed frame is recorded as a
    // failure and the test's next statement still runs.
    void Frame() {
        ASSERT_TRUE(window->BeginFrame());
        ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    }
    std::vector<uint8_t> BackBuffer() {
        Tovra::Tool::CapturedFrame frame;
        EXPECT_TRUE(Tovra::Tool::CaptureWindow(window.get(), &frame));
        width = frame.width;
        // The pixels are a member of a local, which a plain return would copy, hence the move.
        return std::move(frame.rgba);
    }
    // Red, green and blue of a pixel, rows counted from the top. At width 64, pixel (32, 24)
    // starts at byte (24 * 64 + 32) * 4 = 6272. The position must lie inside the image.
    std::array<int, 3> At(const std::vector<uint8_t>& image, int x, int y) const {
        const uint8_t* p = &image[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Rounds to the nearest byte: 0.25 becomes int(63.75 + 0.5) = 64. Nothing is clamped, so
    // channels are expected between 0 and 1.
    static std::array<int, 3> Bytes(const Math3D::Color& c) {
        return {int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f)};
    }
    // The tolerance holds for each channel on its own and is inclusive: with 2, a 253 matches a
    // 255 and a 252 does not.
    static bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 2) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }

protected:
    RenderDeviceDX* device = nullptr;
    std::unique_ptr<RenderWindowDX> window;
    std::unique_ptr<WorldScene> scene;
    // Pixels per row of the last picture read; 0 until BackBuffer has run.
    uint32_t width = 0;
};

// A red quad over the whole view at the background's own depth, drawn with the shared quad and
// the one-colour background shader; BeforeQuadDraw runs between the constants and the draw.
class RedBackgroundDepthQuad : public Scene::DrawableComponent {
public:
    RedBackgroundDepthQuad() { shown = true; }
    Tovra::Geometry::BoundingBox& GetLocalBox(Tovra::Geometry::BoundingBox& out) override {
        out = Tovra::Geometry::BoundingBox(-1, -1, -1, 1, 1, 1);
        return out;
    }
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override {
        program.SetColor(InternString("BackColor"), Math3D::Color(1, 0, 0, 1));
    }
    bool Draw(Scene::Camera*, Renderer::ShaderComponentLinkSet* links) override {
        Resource::SharedResource* shared = Resource::SharedResource::Current();
        Renderer::VertexBufferImpl* quad = shared ? shared->backgroundQuad.GetImpl() : nullptr;
        // The program is loaded at the first draw and kept for later ones. Without the shared quad
        // the draw answers false before any load is tried.
        if (!quad || (!program.GetProgram() &&
                      !program.Load(InternString("Background"), InternString("BackgroundColor"))))
            return false;
        Renderer::ShaderProgram& p = *program.GetProgram();
        // A set of its own starts from the caller's links and adds this drawable, which is how the
        // red BackColor reaches the program.
        Renderer::ShaderComponentLinkSet own(links);
        own.Add(this);
        p.GetImpl()->Bind();
        own.Apply(p, 0);
        // The program is bound and its constants are applied by now, so an override can change
        // other state and have it hold for this very draw.
        BeforeQuadDraw();
        return quad->Draw(quad->vertexCount, Renderer::PrimitiveTriangleStrip);
    }
    Resource::ResourceShaderProgram program;

protected:
    virtual void BeforeQuadDraw() {}
};

}  // namespace WorldTest
