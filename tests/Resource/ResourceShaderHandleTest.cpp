/*
 * Tests the handles for shaders, shader programs and device clients on top of the pools that a
 * render context owns. A Load or Open goes to the pool of the current context, and Release or the
 * handle's destructor gives the reference back. Fake loaders and destroyers are installed in the
 * static kind seams, so no graphics device or tracker is needed. Order matters in the fixture: the
 * context is destroyed while the fake destroyers are still installed, and the seams are cleared
 * after that.
 */
#include <gtest/gtest.h>

#include <string>

#include "Resource/ResourceShaderHandles.h"
#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourceVRDIClient.h"
#include "Resource/ResourceVRDIClientPool.h"
#include "ResourceFakeKinds.h"
#include "render/Context.h"
#include "render/ContextImpl.h"

using namespace Tovra::Resource;
using ResourceTest::CountedResource;
using ResourceTest::FakeKind;
using ResourceTest::LogCapture;
using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::Context::ContextImpl;

namespace {

// The text made from the key, such as "Default/0", becomes the identity of the fake.
Shader* LoadShader(InternString name, int32_t kind) {
    return FakeKind<Shader>::Make(std::string(name.GetText()) + "/" + std::to_string(kind));
}
ShaderProgram* LoadProgram(InternString vertex, InternString pixel) {
    // Joins both names. The failure test below relies on "Default+bad" not loading.
    return FakeKind<ShaderProgram>::Make(std::string(vertex.GetText()) + "+" + pixel.GetText());
}
Tovra::Client::VRDIClient* OpenClient(const String& name) {
    return FakeKind<Tovra::Client::VRDIClient>::Make(name.GetText());
}

class ResourceShaderHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountedResource::live = 0;
        FakeKind<Shader>::loads = FakeKind<ShaderProgram>::loads = 0;
        FakeKind<Tovra::Client::VRDIClient>::loads = 0;
        ResourceShaderPool::kind.Install(&LoadShader, &FakeKind<Shader>::Destroy);
        ResourceShaderProgramPool::kind.Install(&LoadProgram, &FakeKind<ShaderProgram>::Destroy);
        ResourceVRDIClientPool::kind.Install(&OpenClient, &FakeKind<Tovra::Client::VRDIClient>::Destroy);
        // Drops any context left by an earlier test, so the pools of this one start empty.
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
    }
    void TearDown() override {
        Tovra::Context::Context::DestroyAll();
        EXPECT_EQ(CountedResource::live, 0);
        ResourceShaderPool::kind.Install(nullptr, nullptr);
        ResourceShaderProgramPool::kind.Install(nullptr, nullptr);
        ResourceVRDIClientPool::kind.Install(nullptr, nullptr);
    }
    // Looks the pool up in the current context on each call. dynamic_cast gives null if the slot
    // is empty or holds another type.
    ResourceShaderPool* ShaderPool() {
        return dynamic_cast<ResourceShaderPool*>(
            Tovra::Context::Context::GetCurrent()->GetImpl()->GetSlot(ContextImpl::ShaderPool));
    }
};

TEST_F(ResourceShaderHandleTest, ShaderHandlesShareAStageAndKeepThePoolsNameAndKind) {
    ResourceShader a, b, pixel;
    ASSERT_TRUE(a.Load(InternString("Default"), 0));
    ASSERT_TRUE(b.Load(InternString("Default"), 0));
    ASSERT_TRUE(pixel.Load(InternString("Default"), 1));
    EXPECT_EQ(a.GetShader(), b.GetShader());
    EXPECT_NE(a.GetShader(), pixel.GetShader());
    // Three handles but two loads: a and b share kind 0, and pixel has its own stage because the
    // kind is part of the key.
    EXPECT_EQ(FakeKind<Shader>::loads, 2);
    EXPECT_STREQ(pixel.GetName().GetText(), "Default");
    EXPECT_EQ(pixel.GetKind(), 1);

    a.Release();
    // Release clears the key along with the resource.
    EXPECT_TRUE(a.GetName().IsEmpty());
    EXPECT_EQ(CountedResource::live, 2) << "b still holds the vertex stage";
    b.Release();
    EXPECT_EQ(CountedResource::live, 1);
}

TEST_F(ResourceShaderHandleTest, EmptyNamesAnswerFalseWithoutThePoolOrAMessage) {
    LogCapture log;
    ResourceShader shader;
    ResourceShaderProgram program;
    ResourceVRDIClient client;
    EXPECT_FALSE(shader.Load(InternString(), 1));
    // The call above passed kind 1, yet the handle reports 0: a refused key is not stored.
    EXPECT_EQ(shader.GetKind(), 0);
    EXPECT_FALSE(program.Load(InternString(), InternString("Default")));
    // A string interned from "" is refused just like a default-constructed one.
    EXPECT_FALSE(program.Load(InternString("Default"), InternString("")));
    EXPECT_TRUE(program.GetVertexName().IsEmpty());
    EXPECT_EQ(client.Open(String("")), nullptr);
    EXPECT_EQ(FakeKind<Shader>::loads + FakeKind<ShaderProgram>::loads, 0);
    EXPECT_EQ(FakeKind<Tovra::Client::VRDIClient>::loads, 0);
    // The pool's LoadResource writes an error line for an empty key, so silence shows that the
    // handle stopped earlier.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ResourceShaderHandleTest, FailedProgramKeepsItsNamesAndIsTriedAgain) {
    ResourceShaderProgram program;
    EXPECT_FALSE(program.Load(InternString("Default"), InternString("bad")));
    // Unlike an empty name, a failed load leaves the names in the handle, so a caller can still
    // tell what was asked for.
    EXPECT_STREQ(program.GetVertexName().GetText(), "Default");
    EXPECT_STREQ(program.GetPixelName().GetText(), "bad");
    EXPECT_FALSE(program.Load(InternString("Default"), InternString("bad")));
    // Both attempts reached the loader, so neither the handle nor the pool remembers the failure.
    EXPECT_EQ(FakeKind<ShaderProgram>::loads, 2);
    EXPECT_TRUE(program.Load(InternString("2DScreen"), InternString("2DTexture")));
    program.Release();
    EXPECT_TRUE(program.GetPixelName().IsEmpty());
}

TEST_F(ResourceShaderHandleTest, DoubleReleaseGivesTheResourceBackOnce) {
    ResourceShader first, second;
    first.Load(InternString("Line"), 0);
    second.Load(InternString("Line"), 0);
    first.Release();
    // If this second call reached the pool, it would take away the reference that belongs to
    // second and delete the stage under it.
    first.Release();
    ASSERT_EQ(ShaderPool()->GetRecordCount(), 1);
    EXPECT_EQ(ShaderPool()->GetRecord(0)->refCount, 1);
    EXPECT_EQ(CountedResource::live, 1);
}

TEST_F(ResourceShaderHandleTest, DestroyedHandleGivesItsResourceBack) {
    {
        ResourceVRDIClient client;
        ASSERT_NE(client.Open(String("tracker0")), nullptr);
        EXPECT_TRUE(client.IsPooled());
        EXPECT_STREQ(client.GetKey()->GetText(), "tracker0");
        ResourceShaderProgram program;
        program.Load(InternString("Default"), InternString("Default"));
        // One client and one program. Neither is released by hand, so the end of the block has to
        // do it.
        EXPECT_EQ(CountedResource::live, 2);
    }
    EXPECT_EQ(CountedResource::live, 0);
}

// A device client that holds a shader stage, like a resource holding handles
// into a pool that the context destroys before the client's own pool.
struct ClientHoldingAShader : CountedResource {
    // Loading from the constructor means the shader pool is used while the client pool is still
    // inside its own Acquire. The holder and its stage each count once in live.
    ClientHoldingAShader() : CountedResource("holder") { shader.Load(InternString("Default"), 0); }
    ResourceShader shader;
};
Tovra::Client::VRDIClient* OpenHolder(const String&) {
    // The cast only carries the pointer through the pool's type. DeleteHolder casts it back to the
    // real type before deleting, so the right destructor runs and releases the shader handle.
    return reinterpret_cast<Tovra::Client::VRDIClient*>(new ClientHoldingAShader());
}
void DeleteHolder(Tovra::Client::VRDIClient* client) {
    delete reinterpret_cast<ClientHoldingAShader*>(client);
}

TEST_F(ResourceShaderHandleTest, HandleWhosePoolIsGoneOnlyClearsItself) {
    // Replaces the fixture's loader after the context was created. It still takes effect, since
    // the seam is consulted when a client is loaded.
    ResourceVRDIClientPool::kind.Install(&OpenHolder, &DeleteHolder);
    auto* clients = dynamic_cast<ResourceVRDIClientPool*>(
        Tovra::Context::Context::GetCurrent()->GetImpl()->GetSlot(ContextImpl::VRDIClientPool));
    ASSERT_NE(clients, nullptr);
    ASSERT_NE(clients->Acquire(String("glove")), nullptr);
    EXPECT_EQ(CountedResource::live, 2);
    // The shader pool goes before the client pool; the held stage goes with it
    // and the client's handle then finds no pool and only clears itself.
    Tovra::Context::Context::DestroyAll();
    // Zero means that the stage was deleted exactly once, by its pool, and not again by the handle
    // inside the holder.
    EXPECT_EQ(CountedResource::live, 0);
}

}  // namespace
