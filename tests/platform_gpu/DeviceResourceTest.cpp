// Device objects, clears and read-back, without shaders.
#include <cmath>
#include <cstring>
#include <limits>

#include "GpuFixture.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

using DeviceResourceTest = GpuTest;

// Exercises the device and its context one object at a time: resources are created, cleared or
// mapped, read back to memory and compared, and descriptions that break a rule must be refused. A
// few tests also draw with the fixture's solid program, since a state has to be in force before a
// clear can be seen to ignore it. Tests release what they create, because live objects and
// references are counted here, and one test takes the device away from the fixture to watch its
// release.
TEST_F(DeviceResourceTest, ClearReadsBackAsUnormBytes) {
    Target target = MakeTarget(64, 64);
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    context->ClearRenderTargetView(target.view, colour);
    std::vector<uint8_t> image = ReadBack(target.texture);
    ASSERT_EQ(64u * 64u * 4u, image.size());
    // 0.25 and 0.75 scale to 63.75 and 191.25; 0.5 falls on 127.5, which may round either way,
    // hence the tolerance of 1 below.
    const int expected[4] = {64, 128, 191, 255};
    for (uint32_t i = 0; i < 64 * 64; ++i) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_NEAR(expected[c], image[i * 4 + c], 1) << "texel " << i << " channel " << c;
        }
    }
    target.Release();
}

TEST_F(DeviceResourceTest, FloatTargetReadsBackThroughStagingWithFullRowPitch) {
    Target target = MakeTarget(512, 512, Format::R32G32B32A32Float);
    // Values outside 0 to 1, a negative one and a very small one: clamping or a narrower format on
    // the way would change them, so the comparison below is exact.
    const float colour[4] = {1.5f, -0.25f, 3.0e-5f, 12345.678f};
    context->ClearRenderTargetView(target.view, colour);
    uint32_t rowPitch = 0;
    std::vector<uint8_t> bytes = ReadBack(target.texture, &rowPitch);
    EXPECT_EQ(8192u, rowPitch);
    ASSERT_EQ(512u * 8192u, bytes.size());
    // 4099 is 8 rows and 3 texels, so the 64 samples taken move across the columns as well as down
    // the rows.
    for (size_t texel = 0; texel < 512 * 512; texel += 4099) {
        float values[4];
        std::memcpy(values, &bytes[texel * 16], 16);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(colour[c], values[c]);
        }
    }
    target.Release();
}

// Both states would stop a draw from changing the far corner: the mask shuts all channels and the
// scissor leaves one texel. The clear must fill the whole view all the same.
TEST_F(DeviceResourceTest, ColourClearIgnoresWriteMaskAndScissor) {
    Target target = MakeTarget(16, 16);
    BlendDesc blendDesc;
    blendDesc.renderTarget[0].renderTargetWriteMask = 0;
    BlendState* blend = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&blendDesc, &blend));
    RasterizerDesc rasterDesc;
    rasterDesc.scissorEnable = true;
    RasterizerState* raster = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateRasterizerState(&rasterDesc, &raster));
    const Rect scissor{0, 0, 1, 1};
    context->RSSetScissorRects(1, &scissor);
    context->RSSetState(raster);
    context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    // A draw first, so that the mask and scissor are really in force when the clear comes.
    Bind(solid);
    SetViewport(0, 0, 16, 16);
    SetColour(1, 0, 0, 1);
    // One oversized triangle covers the whole viewport; its corners run clockwise, the winding
    // that default culling keeps.
    DrawTriangles({-1, -1, 0, -1, 3, 0, 3, -1, 0});
    const float colour[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(target.view, colour);
    std::vector<uint8_t> image = ReadBack(target.texture);
    // Texel 15,15 lies outside the 1 x 1 scissor; 0,0 lies inside it, where only the mask could
    // hold the clear back.
    EXPECT_EQ(255, Texel(image, 16, 15, 15)[1]);
    EXPECT_EQ(255, Texel(image, 16, 0, 0)[1]);
    blend->Release();
    raster->Release();
    target.Release();
}

// A depth state with writes off stays bound while the clear runs; the clear must still store both
// depth and stencil.
TEST_F(DeviceResourceTest, DepthClearIgnoresDisabledDepthWrites) {
    DepthTarget depth = MakeDepthTarget(8, 8);
    DepthStencilDesc desc;
    desc.depthWriteMask = DepthWriteMask::Zero;
    DepthStencilState* state = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateDepthStencilState(&desc, &state));
    context->OMSetDepthStencilState(state, 0);
    context->OMSetRenderTargets(0, nullptr, depth.view);
    Bind(solid);
    SetViewport(0, 0, 8, 8);
    DrawTriangles({-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});  // applies the write-off state
    context->ClearDepthStencilView(depth.view, ClearFlag::Depth | ClearFlag::Stencil, 0.25f, 7);
    std::vector<uint8_t> bytes = ReadBack(depth.texture);
    ASSERT_EQ(8u * 8u * 4u, bytes.size());
    uint32_t texel;
    std::memcpy(&texel, &bytes[0], 4);
    // The texel holds depth in the low 24 bits and stencil in the top 8: 0.25 of 0xFFFFFF is about
    // 4194304, and the slack of 2 allows for rounding.
    EXPECT_NEAR(0.25 * 0xFFFFFF, double(texel & 0xFFFFFF), 2.0);
    EXPECT_EQ(7u, texel >> 24);
    state->Release();
    depth.Release();
}

TEST_F(DeviceResourceTest, RefusesConstantBufferSizeNotMultipleOf16) {
    // 20 is above 16 but no multiple of it, 4 is below one register and 17 is not even a multiple
    // of 4; 32 below is two whole registers and passes.
    for (uint32_t size : {20u, 4u, 17u}) {
        BufferDesc desc;
        desc.byteWidth = size;
        desc.usage = Usage::Dynamic;
        desc.bindFlags = Bind::ConstantBuffer;
        desc.cpuAccessFlags = CpuAccess::Write;
        Buffer* buffer = nullptr;
        EXPECT_EQ(Results::InvalidArg, device->CreateBuffer(&desc, nullptr, &buffer)) << size;
        // A refused call must leave the pointer null, since nothing in this loop would release an
        // object.
        EXPECT_EQ(nullptr, buffer);
    }
    Buffer* ok = MakeConstantBuffer(32);
    EXPECT_NE(nullptr, ok);
    SafeRelease(ok);
}

// The alpha equation cannot take a factor made of colour channels, so the device refuses those on
// either side; SrcAlpha and the constant blend factor are accepted.
TEST_F(DeviceResourceTest, RefusesColourFactorsInAlphaChannel) {
    struct Case {
        BlendFactor srcAlpha, destAlpha;
        bool accepted;
    };
    const Case cases[] = {
        {BlendFactor::SrcColor, BlendFactor::Zero, false},
        {BlendFactor::One, BlendFactor::InvSrcColor, false},
        {BlendFactor::DestColor, BlendFactor::One, false},
        {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true},
        {BlendFactor::BlendFactor, BlendFactor::InvBlendFactor, true},
    };
    for (const Case& c : cases) {
        BlendDesc desc;
        desc.renderTarget[0].blendEnable = true;
        // Colour factors are valid in the colour pair, so only the alpha pair decides the result.
        desc.renderTarget[0].srcBlend = BlendFactor::SrcColor;
        desc.renderTarget[0].destBlend = BlendFactor::InvSrcColor;
        desc.renderTarget[0].srcBlendAlpha = c.srcAlpha;
        desc.renderTarget[0].destBlendAlpha = c.destAlpha;
        BlendState* state = nullptr;
        Result r = device->CreateBlendState(&desc, &state);
        EXPECT_EQ(c.accepted, r == Results::Ok)
            << static_cast<int>(c.srcAlpha) << "/" << static_cast<int>(c.destAlpha);
        SafeRelease(state);
    }
}

// Equal descriptions give the same object with one more reference, so three requests add two
// objects. The object goes with its last reference, and its description must then stop leading to
// it.
TEST_F(DeviceResourceTest, SamplersOfOneDescriptionAreSharedUntilTheLastReleaseGoes) {
    const size_t before = device->LiveObjectCount();
    SamplerDesc pointDesc;
    pointDesc.filter = Filter::MinMagMipPoint;
    SamplerDesc wrapDesc = pointDesc;
    wrapDesc.addressU = TextureAddress::Wrap;
    SamplerState* first = nullptr;
    SamplerState* second = nullptr;
    SamplerState* other = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateSamplerState(&pointDesc, &first));
    ASSERT_EQ(Results::Ok, device->CreateSamplerState(&pointDesc, &second));
    ASSERT_EQ(Results::Ok, device->CreateSamplerState(&wrapDesc, &other));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other) << "one differing field makes a sampler of its own";
    EXPECT_EQ(before + 2, device->LiveObjectCount());
    SamplerDesc made;
    other->GetDesc(&made);
    EXPECT_EQ(TextureAddress::Wrap, made.addressU);

    first->Release();
    EXPECT_EQ(before + 2, device->LiveObjectCount()) << "the second reference keeps it";
    second->Release();
    EXPECT_EQ(before + 1, device->LiveObjectCount());
    // The description is free again: a new request makes a working sampler, not the freed one.
    SamplerState* again = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateSamplerState(&pointDesc, &again));
    EXPECT_EQ(before + 2, device->LiveObjectCount());
    // A count of 1 shows a fresh object rather than a stale entry with references left on it.
    EXPECT_EQ(1u, again->RefCount());
    // made still holds Wrap from the other sampler, so reading Clamp below proves that the
    // description was filled in anew.
    again->GetDesc(&made);
    EXPECT_EQ(Filter::MinMagMipPoint, made.filter);
    EXPECT_EQ(TextureAddress::Clamp, made.addressU);
    again->Release();
    other->Release();
    EXPECT_EQ(before, device->LiveObjectCount());
}

// The mask decides green and the colour decides red, so each strip records both the state and the
// constant its draw saw. Repeats and returns in the list catch a state or a constant that is
// wrongly taken as already set.
TEST_F(DeviceResourceTest, StatesSetAgainAfterAChangeTakeEffect) {
    Target target = MakeTarget(16, 16);
    BlendDesc maskedDesc;
    maskedDesc.renderTarget[0].renderTargetWriteMask = 0x1;  // red only
    const BlendDesc openDesc;
    BlendState* masked = nullptr;
    BlendState* open = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&maskedDesc, &masked));
    ASSERT_EQ(Results::Ok, device->CreateBlendState(&openDesc, &open));
    const float black[4] = {0, 0, 0, 1};
    context->ClearRenderTargetView(target.view, black);
    context->OMSetRenderTargets(1, &target.view, nullptr);
    Bind(solid);
    // One column per row, no clear or read-back in between: only the state sets tell them apart.
    const struct {
        BlendState* state;
        float red;
    } steps[] = {{masked, 1}, {masked, 0}, {open, 1}, {open, 0}, {masked, 1}, {open, 0}, {open, 1}};
    const int count = int(sizeof steps / sizeof steps[0]);
    for (int i = 0; i < count; ++i) {
        context->OMSetBlendState(steps[i].state, nullptr, 0xFFFFFFFFu);
        // Each draw has a strip 2 texels wide to itself: 7 steps take 14 of the 16 columns.
        SetViewport(float(i * 2), 0, 2, 16);
        SetColour(steps[i].red, 1, 0, 1);
        DrawTriangles({-1, -1, 0, -1, 3, 0, 3, -1, 0});
    }
    std::vector<uint8_t> image = ReadBack(target.texture);
    for (int i = 0; i < count; ++i) {
        // Step 3, open with red 0, must read red 0 and green 255; step 4, masked with red 1, must
        // read red 255 and the green 0 left by the clear.
        const uint8_t* texel = Texel(image, 16, i * 2, 8);
        EXPECT_EQ(steps[i].red > 0 ? 255 : 0, texel[0]) << "step " << i;
        EXPECT_EQ(steps[i].state == open ? 255 : 0, texel[1]) << "step " << i;
    }
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    masked->Release();
    open->Release();
    target.Release();
}

// The texture holds a reference on its device, so releasing the device while the texture lives
// leaves a count of 1 and must log what is still alive.
TEST_F(DeviceResourceTest, ReleasingDeviceWithLiveTextureReportsTheReference) {
    Texture2DDesc desc;
    desc.width = desc.height = 4;
    desc.format = Format::R8G8B8A8Unorm;
    desc.bindFlags = Bind::ShaderResource;
    Texture2D* texture = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &texture));
    // Bindings go first, then the fixture's own objects, so that the texture is the one thing left
    // to report.
    context->ClearState();
    SafeRelease(colour);
    solid.Release();
    SafeRelease(context);
    struct Sink : Debugger::LoggerHandler {
        bool HandleLog(Debugger::Debugger*, const char* line) override {
            lines += line;
            lines += "\n";
            return true;
        }
        std::string lines;
    } sink;
    Debugger::Debugger::Instance()->AddLoggerHandler(&sink);
    Device* held = device;
    device = nullptr;  // the fixture must not release it again
    EXPECT_EQ(1u, held->Release());
    // The sink is a local, so it must be taken off the logger before the function ends.
    Debugger::Debugger::Instance()->RemoveLoggerHandler(&sink);
    // held can still be used here: the texture's reference keeps the device alive until the last
    // line.
    EXPECT_EQ(1u, held->LiveObjectCount());
    EXPECT_NE(std::string::npos, held->ReportLiveObjects().find("Texture2D"));
    EXPECT_NE(std::string::npos, sink.lines.find("device released with 1 live objects")) << sink.lines;
    EXPECT_NE(std::string::npos, sink.lines.find("live Texture2D, references 1")) << sink.lines;
    texture->Release();  // the last reference: the device goes with it
}

// Mapped rows may lie further apart than their texels need; the switch forces such a gap, so that
// both a tight and a padded upload are checked.
TEST_F(DeviceResourceTest, DynamicTextureMapReportsRowPitchAndTestSwitchPadsIt) {
    for (uint32_t padding : {0u, 64u}) {
        TestSwitches::SetDynamicRowPitchPadding(padding);
        Texture2DDesc desc;
        desc.width = 10;
        desc.height = 3;
        desc.format = Format::R8G8B8A8Unorm;
        desc.usage = Usage::Dynamic;
        desc.bindFlags = Bind::ShaderResource;
        desc.cpuAccessFlags = CpuAccess::Write;
        Texture2D* texture = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &texture));
        MappedSubresource mapped;
        ASSERT_EQ(Results::Ok, context->Map(texture, 0, MapType::WriteDiscard, 0, &mapped));
        // 10 texels of 4 bytes make 40; with the padding of 64 the rows lie 104 bytes apart.
        EXPECT_EQ(40u + padding, mapped.rowPitch);
        for (uint32_t y = 0; y < 3; ++y) {
            // Rows are stepped by the reported pitch, not by 40; the bytes written run from 0 to
            // 119 across the three rows.
            uint8_t* row = static_cast<uint8_t*>(mapped.data) + y * mapped.rowPitch;
            for (uint32_t x = 0; x < 40; ++x) {
                row[x] = static_cast<uint8_t>(y * 40 + x);
            }
        }
        context->Unmap(texture, 0);
        // Copy to a readable texture of the same shape to check the rows arrived in place.
        desc.usage = Usage::Default;
        desc.cpuAccessFlags = 0;
        Texture2D* copy = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, nullptr, &copy));
        context->CopyResource(copy, texture);
        std::vector<uint8_t> image = ReadBack(copy);
        // The read-back is tight, 3 x 40 bytes, so padding that slipped into the copy would shift
        // rows 1 and 2.
        ASSERT_EQ(120u, image.size());
        for (uint32_t i = 0; i < 120; ++i) {
            ASSERT_EQ(i, image[i]) << "padding " << padding;
        }
        copy->Release();
        texture->Release();
    }
    // The switch outlives the test, so it goes back to 0 for those that follow.
    TestSwitches::SetDynamicRowPitchPadding(0);
}

// All three formats take 4 bytes a texel, so the same 16 words and a row pitch of 16 serve each.
// The data must come back bit for bit, without conversion.
TEST_F(DeviceResourceTest, TexturesOfEveryFormatTheEngineUsesRoundTrip) {
    struct Case {
        Format format;
        uint32_t value;  // one texel's bits, repeated
    };
    const Case cases[] = {
        {Format::R8G8B8A8Unorm, 0x80FF4010u},
        {Format::R32Float, 0x3F400000u},  // 0.75f
        {Format::R9G9B9E5SharedExp, 0x7C0401FFu},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> texels(4 * 4, c.value);
        Texture2DDesc desc;
        desc.width = desc.height = 4;
        desc.format = c.format;
        desc.usage = Usage::Immutable;
        desc.bindFlags = Bind::ShaderResource;
        SubresourceData data{texels.data(), 16, 0};
        Texture2D* texture = nullptr;
        ASSERT_EQ(Results::Ok, device->CreateTexture2D(&desc, &data, &texture)) << static_cast<int>(c.format);
        std::vector<uint8_t> bytes = ReadBack(texture);
        ASSERT_EQ(64u, bytes.size());
        uint32_t first;
        std::memcpy(&first, bytes.data(), 4);
        EXPECT_EQ(c.value, first) << static_cast<int>(c.format);
        texture->Release();
    }
}

// Covers the shapes other than a plain 2D texture: a cube made of six array slices, a volume and a
// line, each with 4 bytes a texel.
TEST_F(DeviceResourceTest, CreatesCubeVolumeAndLineTextures) {
    std::vector<uint32_t> face(8 * 8, 0xFF0000FFu);
    SubresourceData faces[6];
    // One subresource per face; all six point at the same 8 x 8 texels, with rows of 32 bytes.
    for (SubresourceData& f : faces) {
        f = {face.data(), 32, 0};
    }
    Texture2DDesc cubeDesc;
    cubeDesc.width = cubeDesc.height = 8;
    cubeDesc.arraySize = 6;
    cubeDesc.format = Format::R8G8B8A8Unorm;
    cubeDesc.usage = Usage::Immutable;
    cubeDesc.bindFlags = Bind::ShaderResource;
    cubeDesc.miscFlags = Misc::TextureCube;
    Texture2D* cube = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture2D(&cubeDesc, faces, &cube));
    ShaderResourceView* cubeView = nullptr;
    // With no view description the dimension comes from the texture, so the cube flag must carry
    // through to the view.
    ASSERT_EQ(Results::Ok, device->CreateShaderResourceView(cube, nullptr, &cubeView));
    ViewDesc viewDesc;
    cubeView->GetDesc(&viewDesc);
    EXPECT_EQ(ViewDimension::TextureCube, viewDesc.dimension);

    Texture3DDesc volumeDesc;
    volumeDesc.width = volumeDesc.height = volumeDesc.depth = 4;
    volumeDesc.format = Format::R8G8B8A8Unorm;
    volumeDesc.usage = Usage::Dynamic;
    volumeDesc.bindFlags = Bind::ShaderResource;
    volumeDesc.cpuAccessFlags = CpuAccess::Write;
    Texture3D* volume = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture3D(&volumeDesc, nullptr, &volume));
    MappedSubresource mapped;
    ASSERT_EQ(Results::Ok, context->Map(volume, 0, MapType::WriteDiscard, 0, &mapped));
    EXPECT_EQ(16u, mapped.rowPitch);
    EXPECT_EQ(64u, mapped.depthPitch);
    context->Unmap(volume, 0);

    Texture1DDesc lineDesc;
    lineDesc.width = 16;
    lineDesc.format = Format::R8G8B8A8Unorm;
    lineDesc.usage = Usage::Dynamic;
    lineDesc.bindFlags = Bind::ShaderResource;
    lineDesc.cpuAccessFlags = CpuAccess::Write;
    Texture1D* line = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateTexture1D(&lineDesc, nullptr, &line));

    // A cube needs six square faces.
    cubeDesc.arraySize = 5;
    Texture2D* bad = nullptr;
    // Only the slice count differs from the description accepted above.
    EXPECT_EQ(Results::InvalidArg, device->CreateTexture2D(&cubeDesc, faces, &bad));
    line->Release();
    volume->Release();
    cubeView->Release();
    cube->Release();
}

// The target takes neither a write nor a read map; colour refuses a read, and also a write that
// names subresource 1 where the other calls use 0.
TEST_F(DeviceResourceTest, RefusesMapsTheResourceDoesNotAllow) {
    Target target = MakeTarget(4, 4);
    MappedSubresource mapped;
    EXPECT_EQ(Results::InvalidArg, context->Map(target.texture, 0, MapType::WriteDiscard, 0, &mapped));
    EXPECT_EQ(Results::InvalidArg, context->Map(target.texture, 0, MapType::Read, 0, &mapped));
    EXPECT_EQ(Results::InvalidArg, context->Map(colour, 0, MapType::Read, 0, &mapped));
    EXPECT_EQ(Results::InvalidArg, context->Map(colour, 1, MapType::WriteDiscard, 0, &mapped));
    target.Release();
}

// Each round discards the old contents, fills all 64 bytes with the round number and copies them
// out. Reading back an earlier number would mean that the copy saw storage left from before.
TEST_F(DeviceResourceTest, DynamicVertexBufferOrphansOnWriteDiscard) {
    BufferDesc desc;
    desc.byteWidth = 64;
    desc.usage = Usage::Dynamic;
    desc.bindFlags = Bind::VertexBuffer;
    desc.cpuAccessFlags = CpuAccess::Write;
    Buffer* buffer = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBuffer(&desc, nullptr, &buffer));
    // A dynamic buffer cannot be mapped for reading, so a staging buffer of the same size takes
    // the copy; it is never bound to the pipeline and has no bind flags.
    BufferDesc stagingDesc = desc;
    stagingDesc.usage = Usage::Staging;
    stagingDesc.bindFlags = 0;
    stagingDesc.cpuAccessFlags = CpuAccess::Read;
    Buffer* staging = nullptr;
    ASSERT_EQ(Results::Ok, device->CreateBuffer(&stagingDesc, nullptr, &staging));
    for (uint8_t round = 1; round <= 3; ++round) {
        MappedSubresource mapped;
        ASSERT_EQ(Results::Ok, context->Map(buffer, 0, MapType::WriteDiscard, 0, &mapped));
        std::memset(mapped.data, round, 64);
        context->Unmap(buffer, 0);
        context->CopyResource(staging, buffer);
        ASSERT_EQ(Results::Ok, context->Map(staging, 0, MapType::Read, 0, &mapped));
        EXPECT_EQ(round, static_cast<uint8_t*>(mapped.data)[63]);
        context->Unmap(staging, 0);
    }
    // Usage rules of the original: no read maps of dynamic buffers, no immutable buffers without data.
    MappedSubresource mapped;
    EXPECT_EQ(Results::InvalidArg, context->Map(buffer, 0, MapType::Read, 0, &mapped));
    desc.usage = Usage::Immutable;
    desc.cpuAccessFlags = 0;
    Buffer* immutable = nullptr;
    // Immutable contents cannot be filled in later, so creation without data is refused.
    EXPECT_EQ(Results::InvalidArg, device->CreateBuffer(&desc, nullptr, &immutable));
    staging->Release();
    buffer->Release();
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
