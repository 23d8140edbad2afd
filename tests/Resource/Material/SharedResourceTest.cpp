/*
 * Tests the programs, vertex buffers, materials and default textures that one render context
 * shares among its users. The context creates the SharedResource empty, and a load fills it; the
 * tests look at it before the load, after a load with one shader program absent, and after a
 * repeated load. The fixture supplies the working folder, the device and the device context.
 * Texture contents are checked by copying a texture into memory the CPU can read and picking out
 * single texels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../ResourceTestSupport.h"
#include "MaterialGpuFixture.h"
#include "Resource/Material/MaterialImpl.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceShaderHandles.h"
#include "Resource/Material/MaterialTextureAccess.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "foundation/InternString.h"
#include "render/Context.h"
#include "render/ShaderProgram.h"
#include "render/VertexBuffer.h"

using namespace Tovra;
using namespace Tovra::Resource;

namespace {

class SharedResourceTest : public MaterialTest::MaterialGpuTest {
protected:
    // The engine's forward shader set without the type-face program.
    void CopyShadersWithoutTypeFace() {
        // The path is relative, so the tests have to run from the directory that contains
        // enginedata.
        for (const auto& entry : std::filesystem::directory_iterator("enginedata/hls11")) {
            const std::string name = entry.path().filename().string();
            // rfind with start position 0 can match only at the front, which makes this a prefix
            // test: a name that begins with 2DTypeFace gives 0 and is skipped, others give npos
            // and are copied. copy_file throws if the target exists, so call this once per folder.
            if (name.rfind("2DTypeFace", 0) != 0)
                std::filesystem::copy_file(entry.path(), folder + "/" + name);
        }
    }
};

}  // namespace

TEST_F(SharedResourceTest, TheContextCreatesItEmpty) {
    SharedResource* shared = SharedResource::Current();
    ASSERT_NE(nullptr, shared);
    EXPECT_TRUE(shared->programs.empty());
    EXPECT_EQ(nullptr, shared->lineDrawerProgram);
    EXPECT_EQ(nullptr, shared->line2DDrawerProgram);
    EXPECT_EQ(nullptr, shared->backgroundProgram);
    EXPECT_EQ(nullptr, shared->defaultMaterial);
    EXPECT_EQ(nullptr, shared->lineMaterial);
    for (int i = 0; i < SharedResource::kTextureCount; ++i)
        EXPECT_EQ(nullptr, shared->GetDefaultTexture(i));
}

TEST_F(SharedResourceTest, MissingTypeFaceProgramIsLoggedAndTheOthersLoad) {
    CopyShadersWithoutTypeFace();
    SharedResource* shared = SharedResource::Current();
    ASSERT_NE(nullptr, shared);
    {
        ResourceTest::LogCapture log;
        // Returns true although one program is absent: a single failed program does not fail the
        // load.
        EXPECT_TRUE(Context::Context::LoadSharedResources());
        int failures = 0;
        for (const std::string& line : log.lines) {
            // The search matches a failure of whichever program, the comparison pins down its
            // text, and the count of 1 below rules out a second one.
            if (line.find("Fail to Load Program") != std::string::npos) {
                ++failures;
                EXPECT_EQ("Fail to Load Program 2DTypeFace / 2DTypeFace", line);
            }
        }
        EXPECT_EQ(1, failures);
    }
    // The failed program leaves no empty slot in the list. The check is fatal because the loop
    // below indexes 0 to 6.
    ASSERT_EQ(7u, shared->programs.size());
    // Vertex name, then pixel name. Only the pair identifies a program: 2DScreen and LineDrawer
    // both occur in two rows.
    const char* const expected[7][2] = {{"Background", "Background"},     {"LineDrawer", "LineDrawer"},
                                        {"2DLineDrawer", "LineDrawer"},   {"Default", "Default"},
                                        {"DefaultFrame", "DefaultFrame"}, {"2DScreen", "2DTexture"},
                                        {"2DScreen", "2DTextureSimple"}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(expected[i][0], shared->programs[i]->GetVertexName().GetText());
        EXPECT_STREQ(expected[i][1], shared->programs[i]->GetPixelName().GetText());
        EXPECT_NE(nullptr, shared->programs[i]->GetProgram());
    }
    // The named pointers refer to the programs in the list and are not separate copies, so the
    // load order of the first three entries matters.
    EXPECT_EQ(shared->programs[0]->GetProgram(), shared->backgroundProgram);
    EXPECT_EQ(shared->programs[1]->GetProgram(), shared->lineDrawerProgram);
    EXPECT_EQ(shared->programs[2]->GetProgram(), shared->line2DDrawerProgram);

    // The buffers: a full-screen strip and room for 1004 line vertices each.
    EXPECT_EQ(shared->backgroundProgram, shared->backgroundQuad.layoutProgram);
    EXPECT_EQ(4, shared->backgroundQuad.GetImpl()->vertexCount);
    // In strip order corners 0, 1, 2 form one triangle and 1, 2, 3 the other, which together cover
    // clip space from -1 to 1.
    const float corners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    const BasicType::InternString position("Position");
    for (int v = 0; v < 4; ++v) {
        const float* p = shared->backgroundQuad.GetImpl()->AttributeAddress(v, position);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(corners[v][0], p[0]);
        EXPECT_EQ(corners[v][1], p[1]);
        EXPECT_EQ(corners[v][2], p[2]);
    }
    EXPECT_EQ(1004, shared->lineBuffer.GetImpl()->vertexCount);
    EXPECT_EQ(1004, shared->line2DBuffer.GetImpl()->vertexCount);
    EXPECT_EQ(shared->lineDrawerProgram, shared->lineBuffer.layoutProgram);
    EXPECT_EQ(shared->line2DDrawerProgram, shared->line2DBuffer.layoutProgram);
    EXPECT_EQ(nullptr, shared->spareBuffer.layoutProgram);
    // These slots stay empty after a load, so code that fetches a default texture must expect null
    // for them. The slots that do get filled are listed in the last test.
    for (int empty : {0, 6, 7})
        EXPECT_EQ(nullptr, shared->GetDefaultTexture(empty));

    ASSERT_NE(nullptr, shared->defaultMaterial);
    EXPECT_STREQ("", shared->defaultMaterial->vertexShader.value.GetText());
    EXPECT_STREQ("", shared->defaultMaterial->pixelShader.value.GetText());
    // Enumeration numbers as in the material types: cull 1 is ClockWise.
    EXPECT_EQ(1, shared->defaultMaterial->cullBackFace.value);
    EXPECT_NE(nullptr, shared->defaultMaterial->GetImpl()->blend.state) << "its states were built";
    ASSERT_NE(nullptr, shared->lineMaterial);
    // The line material clamps its texture coordinates (2), culls nothing (0) and blends as
    // AlphaTransparent (1). The blend flag checked below shows that the number reached the built
    // state.
    EXPECT_EQ(2, shared->lineMaterial->addressing.value);
    EXPECT_EQ(0, shared->lineMaterial->cullBackFace.value);
    EXPECT_EQ(1, shared->lineMaterial->alphaBlending.value);
    EXPECT_EQ(0, shared->lineMaterial->isPBRMaterial.value);
    EXPECT_STREQ("", shared->lineMaterial->pixelShader.value.GetText());
    EXPECT_TRUE(shared->lineMaterial->GetImpl()->blend.desc.renderTarget[0].blendEnable);

    // A second load does nothing.
    PropertyMaterial* defaultMaterial = shared->defaultMaterial;
    ResourceTest::LogCapture again;
    // The silent log shows that the repeated load does not try the absent program again, and the
    // unchanged pointer shows that the material was not rebuilt.
    EXPECT_TRUE(shared->Load());
    EXPECT_EQ(7u, shared->programs.size());
    EXPECT_EQ(defaultMaterial, shared->defaultMaterial);
    EXPECT_TRUE(again.lines.empty());
}

namespace {

// Texel (x, y) of a texture's 2D resource, R in the low byte.
uint32_t TexelOf(Gpu::Device* device, Gpu::DeviceContext* context, Texture* texture, uint32_t x, uint32_t y) {
    Gpu::Texture2D* resource = texture && texture->GetImpl() ? texture->GetImpl()->GetTexture2D() : nullptr;
    // Failures return 0. That cannot pass for opaque black, which is 0xFF000000 because alpha sits
    // in the top byte.
    if (!resource)
        return 0;
    Gpu::Texture2DDesc desc;
    resource->GetDesc(&desc);
    // The CPU cannot read an ordinary GPU texture, so a staging copy is made. A staging resource
    // may not be bound to the pipeline, hence the cleared bind flags.
    desc.usage = Gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Gpu::CpuAccess::Read;
    desc.miscFlags = 0;
    desc.mipLevels = 1;
    Gpu::Texture2D* staging = nullptr;
    if (Gpu::Failed(device->CreateTexture2D(&desc, nullptr, &staging)))
        return 0;
    context->CopyResource(staging, resource);
    uint32_t texel = 0;
    Gpu::MappedSubresource mapped;
    // Mapping for read waits until the GPU has finished the copy queued above.
    if (Gpu::Succeeded(context->Map(staging, 0, Gpu::MapType::Read, 0, &mapped))) {
        // Rows are rowPitch bytes apart, which may be more than width * 4 because of padding.
        // Texel (12, 4) lies at 4 * rowPitch + 48, given four bytes per texel.
        std::memcpy(&texel, static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4, 4);
        context->Unmap(staging, 0);
    }
    // Runs whether or not the mapping worked, so the staging texture is not leaked.
    staging->Release();
    return texel;
}

}  // namespace

TEST_F(SharedResourceTest, TheEngineDefaultTexturesLoad) {
    SharedResource* shared = SharedResource::Current();
    ASSERT_NE(nullptr, shared);
    shared->Load();
    for (int index : {1, 2, 3, 4, 5, 8, 9})
        EXPECT_NE(nullptr, MaterialTextureAccess::View(shared->GetDefaultTexture(index))) << index;
    EXPECT_EQ(0xFFFFFFFFu, TexelOf(device, context, shared->GetDefaultTexture(2), 0, 0)) << "white";
    EXPECT_EQ(0xFF000000u, TexelOf(device, context, shared->GetDefaultTexture(3), 0, 0)) << "black";
    const uint32_t normal = TexelOf(device, context, shared->GetDefaultTexture(4), 3, 3);
    // Bytes 0 to 255 stand for -1 to 1, so (128, 128, 255) is very nearly (0, 0, 1): a normal that
    // leaves the surface flat.
    EXPECT_EQ(128u, normal & 0xFF);
    EXPECT_EQ(128u, (normal >> 8) & 0xFF);
    EXPECT_EQ(255u, (normal >> 16) & 0xFF);
    // The check flag: magenta squares, so a missing texture is plain to see.
    const uint32_t check = TexelOf(device, context, shared->GetDefaultTexture(1), 12, 4);
    // Each channel may be off by 8, unlike the exact comparisons for white and black.
    EXPECT_NEAR(255, int(check & 0xFF), 8);
    EXPECT_NEAR(0, int((check >> 8) & 0xFF), 8);
    EXPECT_NEAR(255, int((check >> 16) & 0xFF), 8);
}
