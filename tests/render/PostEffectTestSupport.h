/*
 * Fixture for drawing post effects and checking the pixels. SetUp brings up the context, the
 * device and the scene in that order, and TearDown takes them down in reverse, because GPU objects
 * must be gone before the device shuts down. A test in between opens a window if it needs one,
 * adds a camera and an effect, makes input pictures, draws, and reads floats from a frame buffer
 * or bytes from the back buffer. The helpers return borrowed pointers, which are good until
 * TearDown.
 */
#pragma once
// A headless device with one window and a World scene for the post-effect tests: known pictures go
// into an input frame buffer, the effect draws into its output buffer or the window, and the result
// is read back. VL_EFFECT_PICTURES=folder also writes each checked picture there as a PPM file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "Scene/SceneCubeDrawable.h"
#include "Scene/WorldTestSupport.h"
#include "Scene/PropertyCamera.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/AntiAliasing.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameBufferDXImpl.h"
#include "render/RenderWindowDX.h"
#include "render/ShaderSource.h"

namespace PostEffectTest {

using FrameTest::Texel;
using WorldTest::Container;
using WorldTest::CubeDrawable;
using WorldTest::Vector3;

class PostEffectGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace Tovra;
        // The system description and the contexts are global, so leftovers from an earlier test
        // are dropped first.
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // Class defaults outlive every render context: build them while none is current.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
            Renderer::PropertyColorFilter colorFilter;
            Renderer::PropertyBlur blur;
            Renderer::PropertyAntiAliasing antiAliasing;
        }
        Context::Context::Create();
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        // The cast is unchecked and relies on HMDModeFlag being false; with the flag set the
        // context hands out a RenderDeviceHMD instead.
        device = static_cast<Renderer::RenderDeviceDX*>(Context::Context::GetRenderDevice());
        ASSERT_TRUE(device->CreateDevice());
        Context::Context::LoadSharedResources();
        scene = std::make_unique<WorldTest::WorldScene>();
    }
    // Runs even when an assertion in SetUp or in the test failed, so it has to cope with a window
    // or scene that was never made.
    void TearDown() override {
        using namespace Tovra;
        // Input buffers and the scene hold GPU objects, and an object still alive at Shutdown
        // raises the reference count alert.
        inputs.clear();
        scene.reset();
        // The device keeps the window's address in its list, so the window is taken off that list
        // before it is destroyed.
        if (window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }

    // Optional: tests that draw only into buffers can leave the window out, and Parameter then
    // passes a null window.
    void OpenWindow(int width, int height) {
        window = std::make_unique<Tovra::Renderer::RenderWindowDX>();
        // A made-up value, not a real window. It must stay the same while the window lives,
        // because BackBuffer finds the swap chain by it.
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x6100)));
        device->AddWindowSized(window.get(), width, height);
        // A failure here leaves only this helper; the calling test goes on unless it checks for
        // fatal failures itself.
        ASSERT_EQ(width, window->screen.width);
    }

    // A camera at (0, 0, -3) looking along +z over the back colour.
    Tovra::Scene::Camera* AddCamera() {
        Container* c = scene->Child();
        WorldTest::Place(c, 0, 0, -3);
        Tovra::Scene::Camera* camera = scene->AddCamera(c);
        camera->property.backgroundType.value = 0;
        return camera;
    }
    // An effect of type T on the camera's own container.
    template <class T>
    T* AddEffect(Tovra::Scene::Camera* camera) {
        // The fixture does not delete the effect. The caller gets the pointer to set properties on
        // after the effect has been added.
        T* effect = new T;
        camera->owner->AddComponent(effect);
        return effect;
    }
    CubeDrawable* AddCube(float x, float y, float z, float size = 1,
                          Tovra::Math3D::Color colour = Tovra::Math3D::Color(1, 1, 1, 1)) {
        Container* c = scene->Child();
        WorldTest::Place(c, x, y, z);
        auto* cube = new CubeDrawable(size, size, size, colour);
        c->AddComponent(cube);
        return cube;
    }
    // The direction is turned into the orientation of a new container, and the light sits on that
    // container, so a later change of direction goes through the container.
    Tovra::Scene::Light* AddSun(float dx, float dy, float dz) {
        Container* c = scene->Child();
        WorldTest::GroupOf(c)->LookAtLocalDirection(Vector3(dx, dy, dz));
        return scene->AddLight(c, Tovra::Scene::TypeLightType::Directional,
                               Tovra::Scene::TypeLightRange::Global);
    }

    // Call it after OpenWindow when drawing to the window, since the window pointer is taken at
    // the time of the call. Both clear flags are on, so the camera is asked to start from a fresh
    // colour and depth.
    Tovra::Scene::CameraRenderParameter Parameter(Tovra::Scene::Camera* camera) const {
        Tovra::Scene::CameraRenderParameter parameter;
        parameter.window = window.get();
        parameter.world = scene->world;
        parameter.clearDepth = 1;
        parameter.clearColor = 1;
        parameter.camera = camera;
        return parameter;
    }
    // Starts a window frame, as the render window does before its cameras draw.
    void BeginFrame() { ASSERT_TRUE(window->BeginFrame()); }

    // A frame buffer of the given size holding the picture texel(x, y), sampled with clamping.
    Tovra::Renderer::RenderFrameBuffer* MakeInput(int width, int height,
                                                  const std::function<Texel(int, int)>& texel) {
        using namespace Tovra;
        auto buffer = std::make_unique<Renderer::RenderFrameBuffer>();
        // With clamping, a filter tap beyond the border reads the edge texel; with wrapping it
        // would bring in colour from the opposite side.
        Gpu::SamplerDesc clamped;
        clamped.addressU = clamped.addressV = clamped.addressW = Gpu::TextureAddress::Clamp;
        buffer->SetSamplerDescription(clamped);
        // This pass draws nothing. It is run for the colour texture of the wanted size, which the
        // copy below uses as its destination.
        EXPECT_TRUE(buffer->Begin(width, height, 0));
        buffer->End();
        // Rows from the top without padding: in a picture 4 wide, texel (1, 2) lands at 2 * 4 + 1
        // = 9. The cast comes before the multiplication so that the product is computed as size_t.
        std::vector<Texel> texels(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texels[size_t(y) * width + x] = texel(x, y);
        Gpu::Texture2DDesc desc;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        // CopyResource converts nothing, so size and format must agree with the buffer's colour
        // texture. Float channels also let a picture hold values below 0 or above 1.
        desc.format = Gpu::Format::R32G32B32A32Float;
        desc.bindFlags = Gpu::Bind::ShaderResource;
        // A texel is four floats, 16 bytes: a 4 x 2 picture has a row pitch of 64 and a total of
        // 128.
        Gpu::SubresourceData data{texels.data(), uint32_t(width * 16), uint32_t(width * height * 16)};
        Gpu::Texture2D* picture = nullptr;
        EXPECT_EQ(Gpu::Results::Ok, device->GetDevice()->CreateTexture2D(&desc, &data, &picture));
        device->GetImmediateContext()->CopyResource(buffer->GetImpl()->colourTexture, picture);
        picture->Release();
        // The vector holds owning pointers, so the raw pointer returned stays valid when later
        // inputs make the vector grow.
        inputs.push_back(std::move(buffer));
        return inputs.back().get();
    }

    // Answers an empty vector for a null buffer or one without a colour texture, so check the size
    // before indexing.
    std::vector<Texel> ReadBuffer(Tovra::Renderer::RenderFrameBuffer* buffer) {
        if (!buffer || !buffer->GetImpl()->colourTexture)
            return {};
        return FrameTest::ReadFloatTexels(device->GetDevice(), device->GetImmediateContext(),
                                          buffer->GetImpl()->colourTexture);
    }

    // The window's back buffer, 8-bit RGBA rows from the top.
    std::vector<uint8_t> BackBuffer() {
        using namespace Tovra;
        // GetBuffer adds a reference, given back below once the bytes are copied; keeping it would
        // leave the buffer alive at shutdown.
        Gpu::Texture2D* buffer = nullptr;
        device->GetState()->GetSwapChains().Find(window->GetHandle())->swapChain->GetBuffer(0, &buffer);
        Gpu::Texture2DDesc desc;
        buffer->GetDesc(&desc);
        // Remembered for At, which gets a bare byte vector and cannot know the row length.
        backWidth = int(desc.width);
        std::vector<uint8_t> image =
            FrameTest::ReadTextureBytes(device->GetDevice(), device->GetImmediateContext(), buffer, 4);
        buffer->Release();
        return image;
    }
    // Needs an image from the latest BackBuffer call and coordinates inside it, as nothing is
    // range checked. With a width of 64, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524. Alpha
    // is dropped.
    std::array<int, 3> At(const std::vector<uint8_t>& image, int x, int y) const {
        const uint8_t* p = &image[(size_t(y) * backWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // For a look by eye: the picture as a PPM file in $VL_EFFECT_PICTURES, when that is set.
    void KeepPicture(const char* name, const std::vector<uint8_t>& rgba, int width) const {
        const char* folder = std::getenv("VL_EFFECT_PICTURES");
        if (!folder || width <= 0)
            return;
        // The height follows from the byte count: 8192 bytes at width 64 give 8192 / 4 / 64 = 32
        // rows.
        const int height = int(rgba.size() / 4 / size_t(width));
        // Binary mode keeps bytes equal to a newline from being translated. If the folder does not
        // exist the stream fails quietly and no test result changes.
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6 " << width << " " << height << " 255\n";
        // Steps over four bytes but writes three, because this PPM form has no alpha.
        for (size_t i = 0; i < rgba.size(); i += 4)
            out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
    }
    // Clamps before the cast, since converting a float outside the byte range is undefined. The
    // fraction is cut off: 0.5 becomes 127, and 1.7 becomes 255.
    void KeepPicture(const char* name, const std::vector<Texel>& texels, int width) const {
        std::vector<uint8_t> rgba;
        for (const Texel& t : texels)
            for (float c : {t.r, t.g, t.b, t.a})
                rgba.push_back(uint8_t(std::min(std::max(c, 0.0f), 1.0f) * 255.0f));
        KeepPicture(name, rgba, width);
    }

    // Borrowed from the context, which must outlive its use; the fixture shuts it down but does
    // not delete it.
    Tovra::Renderer::RenderDeviceDX* device = nullptr;
    std::unique_ptr<Tovra::Renderer::RenderWindowDX> window;
    std::unique_ptr<WorldTest::WorldScene> scene;
    std::vector<std::unique_ptr<Tovra::Renderer::RenderFrameBuffer>> inputs;
    // Zero until BackBuffer has run.
    int backWidth = 0;
};

// The value a constant of the program's pixel stage holds after its last draw (entry index of an
// array); (-7, -7, -7, -7) when the stage does not declare it.
inline Tovra::Math3D::Vector4 PixelConstant(Tovra::Renderer::RenderFrameProgramBuffer& program,
                                            const char* name, int index = 0) {
    float f[4] = {-7, -7, -7, -7};
    Tovra::Renderer::ShaderProgram* p = program.GetProgram();
    if (p && p->GetImpl()->GetPixelObject()) {
        // Reads the CPU-side copy of the constants, so no GPU readback is needed.
        const Tovra::Renderer::ShaderUniformArray& u = p->GetImpl()->GetPixelObject()->uniforms;
        const int at = u.IndexOf(Tovra::BasicType::InternString(name));
        // Array entries are 16 bytes apart, so index 2 reads 32 bytes past the start. Sixteen
        // bytes are copied whatever the constant's size: for a single float only x is meaningful.
        // The index is not checked against the array length.
        if (at >= 0)
            std::memcpy(f, u.cpuCopy.data() + u[at].offset + 16 * index, 16);
    }
    return Tovra::Math3D::Vector4(f[0], f[1], f[2], f[3]);
}

}  // namespace PostEffectTest
