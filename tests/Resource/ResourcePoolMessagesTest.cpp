#include <gtest/gtest.h>

#include <string>

#include "Resource/ResourcePoolMessages.h"
#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "ResourceTestSupport.h"

using namespace Tovra::Resource;
using ResourceTest::LogCapture;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;

namespace {

TEST(ResourcePoolMessagesTest, TextsAndCategoriesAreExact) {
    struct Case {
        ResourcePoolMessage message;
        const char* text;
        int32_t category;
    };
    const Case cases[] = {
        {PoolMessage::ShaderCompileError, "Resource::Shader Compile Error %s", 8},
        {PoolMessage::ShaderFileOpenError, "Resource::Shader File Open %s Error", 8},
        {PoolMessage::ProgramCompileError, "Resource::Shader Program Compile Error %s %s", 8},
        {PoolMessage::ProgramFileOpenError, "Resource::Shader Program File Open %s %s Error", 8},
        {PoolMessage::CompilerText, "%s", 8},
        {PoolMessage::MaterialFileError, "Resource::MaterialFile  %s Error", 0x20000},
        {PoolMessage::VerticesCreateErrorPair, " Resource::VerticesFormatted Create Error %s %s", 0x20000},
        {PoolMessage::VerticesCreateError, " Resource::VerticesFormatted Create Error %s", 0x20000},
        {PoolMessage::VerticesError, "Resource::VerticesFormatted  %s Error", 0x20000},
        {PoolMessage::TextureFileOpenError, "Texture File Open %s Error", 0x20000},
        {PoolMessage::FbxSceneError, "Fbx::SceneRoot  %s Error", 0x20000},
        {PoolMessage::FbxVBOMeshError, "Fbx::FbxVBOMesh  %s Error", 0x20000},
        {PoolMessage::FbxAnimationError, "Fbx::FbxAnimation  %s Error", 0x20000},
        {PoolMessage::FbxMeshError, "Fbx::Mesh  %s Error", 0x20000},
        {PoolMessage::VRDIClientError, "Resource::VRDIClient  %s Error", 0x20000},
        {PoolMessage::AnimationError, "Animation::Animation  %s Error", 0x20000},
        {PoolMessage::RawMeshError, "Resource::RawMesh  %s Error", 0x20000},
        {PoolMessage::FbxAnimationCreate, "ResourceFbxAnimation::Create %s", 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.message.text, c.text);
        EXPECT_EQ(c.message.category, c.category) << c.text;
    }
}

TEST(ResourcePoolMessagesTest, LinesGoOutOnlyUnderTheirCategory) {
    {
        LogCapture log(0x20000);
        LogPoolMessage(PoolMessage::TextureFileOpenError, "a.png");
        LogPoolMessage(PoolMessage::ShaderCompileError, "Default");
        LogPoolMessage(PoolMessage::FbxAnimationCreate, "walk.fani");
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], "Texture File Open a.png Error");
        EXPECT_EQ(log.lines[1], "ResourceFbxAnimation::Create walk.fani") << "no category: always written";
    }
    {
        LogCapture log(0x8);
        LogPoolMessage(PoolMessage::ProgramFileOpenError, "2DScreen", "");
        LogPoolMessage(PoolMessage::RawMeshError, "");
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "Resource::Shader Program File Open 2DScreen  Error");
    }
}

// The loaders log their "Error" line for an empty key (which only a direct call
// can pass: Acquire and the handles refuse empty keys first), and nothing when
// a kind that is not installed yet fails to load.
TEST(ResourcePoolMessagesTest, NamedPoolsLogTheirEmptyKeyLine) {
    LogCapture log;
    ResourceShaderPool shaders;
    ResourceShaderProgramPool programs;
    ResourceVRDIClientPool clients;
    EXPECT_EQ(shaders.LoadResource(InternString(), 1), nullptr);
    EXPECT_EQ(programs.LoadResource(InternString("2DScreen"), InternString()), nullptr);
    EXPECT_EQ(clients.LoadResource(String()), nullptr);
    EXPECT_EQ(shaders.Acquire(InternString("Default"), 0), nullptr);
    EXPECT_EQ(programs.Acquire(InternString("Default"), InternString("Default")), nullptr);
    EXPECT_EQ(clients.Acquire(String("glove")), nullptr);
    const std::vector<std::string> expected = {
        "Resource::Shader File Open  Error",
        "Resource::Shader Program File Open 2DScreen  Error",
        "Resource::VRDIClient   Error",
    };
    EXPECT_EQ(log.lines, expected);
}

}  // namespace
