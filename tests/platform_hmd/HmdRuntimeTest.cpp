// The simulated headset runtime: its calls, the failures it can be switched to, the textures it
// makes on the GPU layer, the mirror it composes, and the kit's pose and projection utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SystemDescription.h"
#include "platform/gpu/View.h"
#include "platform/hmd/HmdRuntime.h"
#include "platform/hmd/HmdSimulation.h"

using namespace Tovra;

namespace {

// Each test starts from reset simulations with a fresh device, an initialized runtime and one open
// session. TearDown undoes this in reverse and then checks that the device has no references left,
// so a test must release every chain, mirror, view and texture it makes.
class HmdRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both resets come before the device and the runtime are made, so that settings changed by
        // an earlier test do not shape them.
        Gpu::ResetSystemDescription();
        Hmd::ResetSimulation();
        ASSERT_EQ(Gpu::Results::Ok, Gpu::CreateDevice(nullptr, Gpu::DriverType::Hardware, 0, nullptr, 0,
                                                      &device, nullptr, &context));
        ASSERT_EQ(Hmd::Results::Success, Hmd::Initialize());
        uint64_t luid = 0;
        ASSERT_EQ(Hmd::Results::Success, Hmd::Create(&session, &luid));
    }
    void TearDown() override {
        // The session goes before the runtime it belongs to is shut down.
        Hmd::Destroy(session);
        Hmd::Shutdown();
        // Unbinds whatever the context still holds, because a bound view would keep its texture
        // and the device alive and upset the count below.
        context->ClearState();
        Gpu::SafeRelease(context);
        // Release returns the references that remain. Anything but 0 means an object leaked, and
        // the report printed with the failure lists it.
        EXPECT_EQ(0u, device->Release()) << device->ReportLiveObjects();
        Hmd::ResetSimulation();
    }

    // Makes a chain with an sRGB format on typeless textures, which lets FillBuffer view them in
    // another format. The caller destroys the chain. The check is an EXPECT because ASSERT returns
    // without a value and does not compile in a function that returns one.
    Hmd::TextureSwapChain MakeChain(int width, int height) {
        Hmd::TextureSwapChainDesc desc;
        desc.format = Hmd::kFormatR8G8B8A8Srgb;
        desc.width = width;
        desc.height = height;
        desc.miscFlags = Hmd::TextureMisc::Typeless;
        desc.bindFlags = Hmd::TextureBind::RenderTarget;
        Hmd::TextureSwapChain chain = nullptr;
        EXPECT_EQ(Hmd::Results::Success, Hmd::CreateTextureSwapChainDX(session, device, &desc, &chain));
        return chain;
    }

    // Clears a chain buffer through a plain view.
    void FillBuffer(Hmd::TextureSwapChain chain, int index, const float colour[4]) {
        Gpu::Texture2D* buffer = nullptr;
        // ASSERT leaves only this helper; the calling test goes on after the failure is recorded.
        ASSERT_EQ(Hmd::Results::Success, Hmd::GetTextureSwapChainBufferDX(session, chain, index, &buffer));
        Gpu::RenderTargetViewDesc desc;
        // A typeless texture has no format a view could inherit, so one must be named. The UNORM
        // format stores the clear colour without sRGB encoding.
        desc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.dimension = Gpu::ViewDimension::Texture2D;
        Gpu::RenderTargetView* view = nullptr;
        ASSERT_EQ(Gpu::Results::Ok, device->CreateRenderTargetView(buffer, &desc, &view));
        context->ClearRenderTargetView(view, colour);
        view->Release();
        // The getter handed out a reference of its own, which has to be given back or the device
        // count in TearDown would not reach 0.
        buffer->Release();
    }

    // Copies the mirror into a texture the CPU can read and returns its bytes, with the width in
    // texels. Rows keep the pitch of the mapping, which may exceed width * 4; the callers look
    // only at the first row, where texel x starts at byte x * 4.
    std::vector<uint8_t> ReadMirror(Hmd::MirrorTexture mirror, int* width) {
        Gpu::Texture2D* texture = nullptr;
        EXPECT_EQ(Hmd::Results::Success, Hmd::GetMirrorTextureBufferDX(session, mirror, &texture));
        Gpu::Texture2DDesc desc;
        texture->GetDesc(&desc);
        *width = static_cast<int>(desc.width);
        // Size and format stay those of the mirror, as CopyResource requires. Only the usage
        // changes: a staging texture may have no bind flags and needs read access to be mapped.
        desc.usage = Gpu::Usage::Staging;
        desc.bindFlags = 0;
        desc.cpuAccessFlags = Gpu::CpuAccess::Read;
        Gpu::Texture2D* staging = nullptr;
        EXPECT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, nullptr, &staging));
        context->CopyResource(staging, texture);
        Gpu::MappedSubresource mapped;
        context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped);
        // The bytes are copied out before Unmap, after which the mapped pointer is no longer
        // valid.
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(mapped.data),
                                   static_cast<const uint8_t*>(mapped.data) + mapped.rowPitch * desc.height);
        context->Unmap(staging, 0);
        staging->Release();
        texture->Release();
        return bytes;
    }

    // The fixture owns one reference to the device and one to the context, both given back in
    // TearDown.
    Gpu::Device* device = nullptr;
    Gpu::DeviceContext* context = nullptr;
    Hmd::Session session = nullptr;
};

TEST_F(HmdRuntimeTest, SessionCarriesTheFirstAdaptersIdAndTheFixedDescription) {
    // A second session beside the fixture's, made so that the adapter id it returns can be
    // compared.
    Hmd::Session second = nullptr;
    uint64_t luid = 0;
    ASSERT_EQ(Hmd::Results::Success, Hmd::Create(&second, &luid));
    EXPECT_EQ(Gpu::CurrentSystemDescription().adapters[0].luid, luid);
    Hmd::Destroy(second);
    const Hmd::HmdDesc desc = Hmd::GetHmdDesc(session);
    EXPECT_EQ(2160, desc.resolution.w);
    EXPECT_EQ(1200, desc.resolution.h);
    EXPECT_GT(desc.defaultEyeFov[0].leftTan, 0.0f);
    // The ideal eye size follows the density and the field of view.
    Hmd::GetSimulation().pixelsPerTangent = 10.0f;
    const Hmd::Sizei size = Hmd::GetFovTextureSize(session, Hmd::EyeLeft, {1, 1, 1, 2}, 1.0f);
    EXPECT_EQ(30, size.w);
    EXPECT_EQ(20, size.h);
    // The last argument scales the density: 30 * 0.5 = 15.
    const Hmd::Sizei half = Hmd::GetFovTextureSize(session, Hmd::EyeLeft, {1, 1, 1, 2}, 0.5f);
    EXPECT_EQ(15, half.w);
}

TEST_F(HmdRuntimeTest, SwitchedFailuresAnswerNegativeResults) {
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    // One row per failure: a switch to throw, the call that should notice it and the result
    // expected. The members are plain function pointers, so the lambdas may not capture and get
    // what they need as arguments.
    struct Case {
        const char* name;
        void (*apply)(Hmd::Simulation&);
        Hmd::Result (*call)(Hmd::Session, Gpu::Device*);
        Hmd::Result expected;
    };
    const Case cases[] = {
        {"no runtime", [](Hmd::Simulation& s) { s.runtimeAvailable = false; },
         [](Hmd::Session, Gpu::Device*) { return Hmd::Initialize(); }, Hmd::Results::InitializeFailed},
        {"no headset", [](Hmd::Simulation& s) { s.headsetConnected = false; },
         [](Hmd::Session, Gpu::Device*) {
             // The handle is not destroyed, because the creation is expected to fail; the same
             // holds for the chain and the mirror below.
             Hmd::Session made = nullptr;
             uint64_t luid = 0;
             return Hmd::Create(&made, &luid);
         },
         Hmd::Results::NoHmd},
        {"missing entry point", [](Hmd::Simulation& s) { s.missingCalls.insert("SubmitFrame"); },
         [](Hmd::Session session, Gpu::Device*) { return Hmd::SubmitFrame(session, 0, nullptr, 0); },
         Hmd::Results::MissingEntryPoint},
        {"chain refused", [](Hmd::Simulation& s) { s.failingChainCreations = 1; },
         [](Hmd::Session session, Gpu::Device* device) {
             Hmd::TextureSwapChainDesc desc;
             desc.format = Hmd::kFormatR8G8B8A8Srgb;
             desc.width = 4;
             desc.height = 4;
             Hmd::TextureSwapChain chain = nullptr;
             return Hmd::CreateTextureSwapChainDX(session, device, &desc, &chain);
         },
         Hmd::Results::TextureSwapChainFailed},
        {"mirror refused", [](Hmd::Simulation& s) { s.failingMirrorCreations = 1; },
         [](Hmd::Session session, Gpu::Device* device) {
             Hmd::MirrorTextureDesc desc;
             desc.format = Hmd::kFormatR8G8B8A8Srgb;
             desc.width = 4;
             desc.height = 4;
             Hmd::MirrorTexture mirror = nullptr;
             return Hmd::CreateMirrorTextureDX(session, device, &desc, &mirror);
         },
         Hmd::Results::TextureSwapChainFailed},
        {"display lost", [](Hmd::Simulation& s) { s.submitResults.push_back(Hmd::Results::DisplayLost); },
         [](Hmd::Session session, Gpu::Device*) { return Hmd::SubmitFrame(session, 0, nullptr, 0); },
         Hmd::Results::DisplayLost},
    };
    for (const Case& c : cases) {
        // A full copy taken before the switch is thrown and put back after the call. Without it
        // one row's failure would carry into the next, for example a missing runtime into the
        // headset row.
        const Hmd::Simulation saved = simulation;
        c.apply(simulation);
        EXPECT_EQ(c.expected, c.call(session, device)) << c.name;
        simulation = saved;
    }
    // A refused creation must leave nothing behind, and a refused submission must not enter its
    // frame index in the record.
    EXPECT_EQ(0, Hmd::GetRecord().liveChains);
    EXPECT_EQ(0, Hmd::GetRecord().liveMirrors);
    EXPECT_TRUE(Hmd::GetRecord().submittedFrameIndices.empty());
}

TEST_F(HmdRuntimeTest, ChainsAreRealTypelessTexturesThatTurnOnCommit) {
    // Set before MakeChain so that the chain is made with three buffers, enough for the index to
    // pass through a middle value before it wraps.
    Hmd::GetSimulation().chainLength = 3;
    Hmd::TextureSwapChain chain = MakeChain(8, 6);
    int length = 0;
    ASSERT_EQ(Hmd::Results::Success, Hmd::GetTextureSwapChainLength(session, chain, &length));
    EXPECT_EQ(3, length);
    Gpu::Texture2D* buffer = nullptr;
    // Index 2 is the last of three buffers; index 3, tried further down, is the first one out of
    // range.
    ASSERT_EQ(Hmd::Results::Success, Hmd::GetTextureSwapChainBufferDX(session, chain, 2, &buffer));
    Gpu::Texture2DDesc desc;
    buffer->GetDesc(&desc);
    // The chain was asked for as sRGB, but the Typeless flag in MakeChain decides the format of
    // the texture itself.
    EXPECT_EQ(Gpu::Format::R8G8B8A8Typeless, desc.format);
    EXPECT_EQ(8u, desc.width);
    EXPECT_TRUE(desc.bindFlags & Gpu::Bind::RenderTarget);
    buffer->Release();
    EXPECT_EQ(Hmd::Results::InvalidParameter, Hmd::GetTextureSwapChainBufferDX(session, chain, 3, &buffer));
    std::vector<int> indices;
    for (int i = 0; i < 4; ++i) {
        // Starts at -1, which is no valid index, so a call that wrote nothing would show in the
        // list.
        int index = -1;
        Hmd::GetTextureSwapChainCurrentIndex(session, chain, &index);
        indices.push_back(index);
        // The index is read before each commit, so the list begins with the untouched chain. The
        // third commit turns 2 back to 0.
        Hmd::CommitTextureSwapChain(session, chain);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), indices);
    Hmd::DestroyTextureSwapChain(session, chain);
    EXPECT_EQ(0, Hmd::GetRecord().liveChains);
}

TEST_F(HmdRuntimeTest, SubmissionComposesEachEyeOnItsHalfOfTheMirror) {
    Hmd::TextureSwapChain chains[2] = {MakeChain(4, 4), MakeChain(4, 4)};
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    // Buffer 0 is the current one in a fresh chain, so this is the image that the commit below
    // hands over.
    FillBuffer(chains[0], 0, red);
    FillBuffer(chains[1], 0, blue);
    Hmd::CommitTextureSwapChain(session, chains[0]);
    Hmd::CommitTextureSwapChain(session, chains[1]);
    Hmd::MirrorTextureDesc mirrorDesc;
    mirrorDesc.format = Hmd::kFormatR8G8B8A8Srgb;
    // Sixteen columns give each eye eight. The 4 x 4 eye images must therefore be stretched to
    // fill their halves.
    mirrorDesc.width = 16;
    mirrorDesc.height = 4;
    Hmd::MirrorTexture mirror = nullptr;
    ASSERT_EQ(Hmd::Results::Success, Hmd::CreateMirrorTextureDX(session, device, &mirrorDesc, &mirror));
    Hmd::LayerEyeFov layer;
    layer.colorTexture[0] = chains[0];
    layer.colorTexture[1] = chains[1];
    const Hmd::LayerEyeFov* layers[1] = {&layer};
    // A refused submission shows nothing.
    Hmd::GetSimulation().submitResults.push_back(Hmd::Results::DisplayLost);
    EXPECT_EQ(Hmd::Results::DisplayLost, Hmd::SubmitFrame(session, 7, layers, 1));
    int width = 0;
    std::vector<uint8_t> image = ReadMirror(mirror, &width);
    // The first texel would be red had the refused frame been composed.
    EXPECT_EQ(0, image[0]);
    EXPECT_EQ(Hmd::Results::Success, Hmd::SubmitFrame(session, 7, layers, 1));
    image = ReadMirror(mirror, &width);
    ASSERT_EQ(16, width);
    EXPECT_EQ(255, image[0]);
    EXPECT_EQ(0, image[2]);
    // Texel 15 is the last of the first row and belongs to the right eye: its red byte is at 60
    // and its blue one at 62.
    EXPECT_EQ(0, image[15 * 4]);
    EXPECT_EQ(255, image[15 * 4 + 2]);
    // Index 7 was submitted twice but is recorded once, for the accepted frame.
    EXPECT_EQ((std::vector<int64_t>{7}), Hmd::GetRecord().submittedFrameIndices);
    // The mirror and both chains hold textures on the device, so they must go before TearDown
    // counts its references.
    Hmd::DestroyMirrorTexture(session, mirror);
    Hmd::DestroyTextureSwapChain(session, chains[0]);
    Hmd::DestroyTextureSwapChain(session, chains[1]);
}

TEST_F(HmdRuntimeTest, StatusTrackingInputAndVibrationComeFromTheSimulation) {
    Hmd::Simulation& simulation = Hmd::GetSimulation();
    simulation.status.shouldRecenter = true;
    simulation.tracking.headPose.position = {1, 2, 3};
    simulation.input.buttons = 0x11;
    Hmd::SessionStatus status;
    Hmd::GetSessionStatus(session, &status);
    EXPECT_TRUE(status.isVisible);
    EXPECT_TRUE(status.shouldRecenter);
    // Recentring answers the request: it clears the flag that the simulation raised and adds one
    // to the record.
    Hmd::RecenterTrackingOrigin(session);
    Hmd::GetSessionStatus(session, &status);
    EXPECT_FALSE(status.shouldRecenter);
    EXPECT_EQ(1, Hmd::GetRecord().recenterCalls);
    EXPECT_FLOAT_EQ(3.0f, Hmd::GetTrackingState(session, 0, true).headPose.position.z);
    Hmd::InputState input;
    EXPECT_EQ(Hmd::Results::Success, Hmd::GetInputState(session, Hmd::ControllerType::Touch, &input));
    EXPECT_EQ(0x11u, input.buttons);
    // The two numbers differ so that they cannot be confused: the last argument, 0, must come back
    // as the amplitude, and RTouch must be recorded as 2.
    Hmd::SetControllerVibration(session, Hmd::ControllerType::RTouch, 0.5f, 0.0f);
    ASSERT_EQ(1u, Hmd::GetRecord().vibrations.size());
    EXPECT_EQ(2, Hmd::GetRecord().vibrations[0].controllerType);
    EXPECT_EQ(0.0f, Hmd::GetRecord().vibrations[0].amplitude);
    const Hmd::EyeRenderDesc eye = Hmd::GetRenderDesc(session, Hmd::EyeRight, simulation.defaultEyeFov[1]);
    EXPECT_FLOAT_EQ(simulation.eyeOffset[1].x, eye.hmdToEyeOffset.x);
}

TEST(HmdKitTest, EyePosesTurnTheOffsetsWithTheHead) {
    Hmd::Posef head;
    // The head is away from the origin, so the eye positions must combine the turned offset with
    // the head position.
    head.position = {1, 2, 3};
    // A quarter turn about y.
    head.orientation = {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};
    // The turn takes +x to -z. The left offset (-0.5, 0, 0) becomes (0, 0, 0.5), so that eye sits
    // at z = 3 + 0.5 and the right one at 3 - 0.5, while x stays 1.
    const Hmd::Vector3f offsets[2] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    Hmd::Posef eyes[2];
    Hmd::CalcEyePoses(head, offsets, eyes);
    EXPECT_NEAR(1.0f, eyes[0].position.x, 1e-5f);
    EXPECT_NEAR(3.5f, eyes[0].position.z, 1e-5f);
    EXPECT_NEAR(2.5f, eyes[1].position.z, 1e-5f);
    // The eyes take the head's orientation as it is; the offsets move them without turning them.
    EXPECT_FLOAT_EQ(head.orientation.y, eyes[1].orientation.y);
}

TEST(HmdKitTest, LeftHandedProjectionMapsTheFieldOfViewEdgesAndDepthRange) {
    // Four edges that are not symmetric: left is twice right and down half of up, so a swapped
    // pair or a wrong sign in the off-centre terms is caught.
    const Hmd::FovPort fov{1.0f, 0.5f, 2.0f, 1.0f};  // up, down, left, right
    const Hmd::Matrix4f p = Hmd::Projection(fov, 0.2f, 1000.0f, Hmd::kProjectionLeftHanded);
    auto project = [&](float x, float y, float z, float out[4]) {
        const float v[4] = {x, y, z, 1};
        for (int r = 0; r < 4; ++r) {
            // Multiplies the matrix by a column vector, so the translation terms are in the fourth
            // column. The caller still has to divide by out[3].
            out[r] = p.m[r][0] * v[0] + p.m[r][1] * v[1] + p.m[r][2] * v[2] + p.m[r][3] * v[3];
        }
    };
    float c[4];
    // A point on an edge of the view has x = tangent * distance: 1 * 10 on the right and -2 * 10
    // on the left, and after the division they land on 1 and -1.
    project(1.0f * 10, 0, 10, c);  // the right edge, ahead (+z)
    EXPECT_NEAR(1.0f, c[0] / c[3], 1e-5f);
    project(-2.0f * 10, 0, 10, c);  // the left edge
    EXPECT_NEAR(-1.0f, c[0] / c[3], 1e-5f);
    project(0, 1.0f * 10, 10, c);  // the top edge
    EXPECT_NEAR(1.0f, c[1] / c[3], 1e-5f);
    project(0, -0.5f * 10, 10, c);
    EXPECT_NEAR(-1.0f, c[1] / c[3], 1e-5f);
    // The near plane at 0.2 maps to depth 0 and the far plane at 1000 to 1, the Direct3D range and
    // not the -1..1 of OpenGL.
    project(0, 0, 0.2f, c);
    EXPECT_NEAR(0.0f, c[2] / c[3], 1e-5f);
    project(0, 0, 1000.0f, c);
    EXPECT_NEAR(1.0f, c[2] / c[3], 1e-5f);
}

}  // namespace
