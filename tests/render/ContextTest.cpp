/*
 * Drives the render context through creation, update, device loss and destruction, and checks the
 * order in which it calls the objects it knows. Device objects join the current context when they
 * are constructed, update objects only through AddUpdateObject. The test objects note each call in
 * static lists or in the shared journal, which are then compared with the expected address, kind
 * or slot order. The contexts, factories and shader hooks are static, so the fixture starts each
 * test with one new context, and tests that replace hooks put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Resource/ResourceShaderPools.h"
#include "Resource/ResourcePath.h"
#include "foundation/Debugger.h"
#include "foundation/InternString.h"
#include "render/Context.h"
#include "render/ContextImpl.h"
#include "render/ContextObject.h"
#include "render/HMDModeFlag.h"
#include "render/RenderDevice.h"

using RenderContext = Tovra::Context::Context;
using Tovra::Context::ContextDeviceObject;
using Tovra::Context::ContextImpl;
using Tovra::Context::ContextObject;

namespace {

std::vector<std::string> journal;

struct ContextLogCapture : Tovra::Debugger::LoggerHandler {
    // Registration lasts exactly as long as the object, so the logger never keeps a pointer to a
    // capture that has gone out of scope.
    ContextLogCapture() { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
    ~ContextLogCapture() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        // Each line is copied into a string, so it stays valid after the logger's call has
        // returned.
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

struct Recorder : ContextDeviceObject {
    // The kind decides the place in the restore order; -1, the default, comes last.
    explicit Recorder(int k = -1) { kind = k; }
    bool ReleaseDeviceObjects() override {
        released.push_back(this);
        return true;
    }
    bool RestoreDeviceObjects() override {
        restored.push_back(this);
        return true;
    }
    // The lists hold plain pointers and own nothing. Entries may outlive their objects, so they
    // are only usable within the test that filled them, and SetUp empties them.
    static std::vector<Recorder*> released;
    static std::vector<Recorder*> restored;
};
std::vector<Recorder*> Recorder::released;
std::vector<Recorder*> Recorder::restored;

struct Ticker : ContextObject {
    bool Update() override {
        ticks.push_back(this);
        return true;
    }
    static std::vector<Ticker*> ticks;
};
std::vector<Ticker*> Ticker::ticks;

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A context may be left from an earlier test. Destroying it first leaves the new one alone
        // in the list, where the tests reach it as index 0.
        RenderContext::DestroyAll();
        ASSERT_EQ(RenderContext::Create(), 0);
        // Cleared only after the old context is gone and the new one exists, so that nothing noted
        // on the way counts in the test.
        Recorder::released.clear();
        Recorder::restored.clear();
        Ticker::ticks.clear();
        journal.clear();
    }
    void TearDown() override {
        RenderContext::DestroyAll();
        // The flag is global, and it is reset here and not in the test, so it is also reset when
        // an assertion ends that test early.
        Tovra::HMDModeFlag = false;
    }
};

template <class T>
std::vector<T*> Descending(std::vector<T*> objects) {
    // The addresses are compared as integers, because comparing unrelated pointers with > has no
    // specified result. The vector is a copy, so the caller's order stays as it was.
    std::sort(objects.begin(), objects.end(),
              [](T* a, T* b) { return reinterpret_cast<uintptr_t>(a) > reinterpret_cast<uintptr_t>(b); });
    return objects;
}

}  // namespace

TEST_F(ContextTest, UpdateIndexOutsideTheListAnswersFalse) {
    // One index below the list, one just past its single context and one far past it.
    for (int index : {-1, 1, 7}) {
        EXPECT_FALSE(RenderContext::UpdateObjects(index)) << index;
        EXPECT_FALSE(RenderContext::ReleaseDeviceObjects(index)) << index;
        EXPECT_FALSE(RenderContext::RestoreDeviceObjects(index)) << index;
    }
    EXPECT_TRUE(RenderContext::UpdateObjects(0));
}

TEST_F(ContextTest, UpdateCallsEachRegisteredObjectOnceInAddressOrder) {
    std::vector<std::unique_ptr<Ticker>> owned;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<Ticker>());
        tickers.push_back(owned.back().get());
    }
    // The objects are added out of order and tickers[2] twice. The expected list holds each just
    // once, so a duplicate must be ignored and the calling order must not follow the order of
    // adding.
    for (Ticker* t : {tickers[2], tickers[0], tickers[3], tickers[1], tickers[2]})
        RenderContext::AddUpdateObject(t);
    Ticker unregistered;
    // This object was never added; removing it must leave the list as it is, which the next update
    // shows.
    RenderContext::RemoveUpdateObject(&unregistered);

    ASSERT_TRUE(RenderContext::UpdateObjects(0));
    std::vector<Ticker*> expected = Descending(tickers);
    // Reversed, the list runs from the lowest address to the highest.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Ticker::ticks, expected);

    Ticker::ticks.clear();
    RenderContext::RemoveUpdateObject(tickers[1]);
    owned[3].reset();  // a destroyed object leaves the list by itself
    RenderContext::UpdateObjects(0);
    // Four were registered, one was removed by hand and one left when it was destroyed, so two
    // remain.
    EXPECT_EQ(Ticker::ticks.size(), 2u);
}

TEST_F(ContextTest, DeviceObjectsReleaseLastAddressFirstAndRestoreByKind) {
    // Kinds as the renderer uses them: stages 1, programs 2, buffers 3, the rest -1.
    std::vector<std::unique_ptr<Recorder>> owned;
    for (int k : {3, -1, 1, 2, 0, 1, -1, 3})
        owned.push_back(std::make_unique<Recorder>(k));
    std::vector<Recorder*> all;
    for (auto& r : owned)
        all.push_back(r.get());

    ASSERT_TRUE(RenderContext::ReleaseDeviceObjects(0));
    // Kinds play no part in the release: the order is purely from the highest address down.
    EXPECT_EQ(Recorder::released, Descending(all));

    ASSERT_TRUE(RenderContext::RestoreDeviceObjects(0));
    ASSERT_EQ(Recorder::restored.size(), all.size());
    std::vector<int> kinds;
    for (Recorder* r : Recorder::restored)
        kinds.push_back(r->kind);
    // Kinds from 0 up come first in rising order, and the two objects of kind -1 follow at the end
    // although -1 is the smallest number. Stages are thus restored before the programs that need
    // them.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 1, 2, 3, 3, -1, -1}));
    for (size_t i = 1; i < Recorder::restored.size(); ++i) {
        // Within one kind the addresses rise, the opposite of the release order. Between different
        // kinds the address says nothing, so those neighbours are skipped.
        if (kinds[i] == kinds[i - 1]) {
            EXPECT_LT(reinterpret_cast<uintptr_t>(Recorder::restored[i - 1]),
                      reinterpret_cast<uintptr_t>(Recorder::restored[i]));
        }
    }
}

TEST_F(ContextTest, DestroyingADeviceObjectRemovesExactlyThatEntry) {
    // The context's own shared resources hold device objects too.
    const int baseline = RenderContext::GetCurrent()->GetImpl()->deviceObjects.GetCount();
    std::vector<std::unique_ptr<Recorder>> owned;
    for (int i = 0; i < 5; ++i)
        owned.push_back(std::make_unique<Recorder>());
    // The address is kept only to search for it in the list; after the reset on the next line it
    // must not be dereferenced.
    Recorder* gone = owned[2].get();
    owned[2].reset();

    ContextImpl* body = RenderContext::GetCurrent()->GetImpl();
    ASSERT_EQ(body->deviceObjects.GetCount(), baseline + 4);
    for (int i = 0; i < body->deviceObjects.GetCount(); ++i) {
        EXPECT_NE(static_cast<ContextDeviceObject*>(gone), body->deviceObjects[i]);
        // Removing an entry from the middle must close the gap without disturbing the order, so
        // each neighbour is still at a higher address.
        if (i > 0) {
            EXPECT_LT(reinterpret_cast<uintptr_t>(body->deviceObjects[i - 1]),
                      reinterpret_cast<uintptr_t>(body->deviceObjects[i]));
        }
    }
}

TEST_F(ContextTest, ObjectsThatOutliveTheirContextAreDetached) {
    auto survivor = std::make_unique<Recorder>();
    auto ticker = std::make_unique<Ticker>();
    RenderContext::AddUpdateObject(ticker.get());
    // The context is destroyed while both objects are still alive, so it has to clear their back
    // pointers. Their destructors run later and would otherwise reach into freed memory.
    RenderContext::DestroyAll();
    EXPECT_EQ(RenderContext::GetCurrent(), nullptr);
    EXPECT_EQ(survivor->GetContext(), nullptr);
    EXPECT_EQ(ticker->GetContext(), nullptr);
    survivor.reset();  // must not touch the deleted context (ASan)
    ticker.reset();

    Recorder orphan;  // built with no current context
    EXPECT_EQ(orphan.GetContext(), nullptr);
}

namespace {

// A slot factory takes no argument, so the slot number is made a template parameter: each slot
// gets its own Make that knows which number to note. A slot 3 object writes +3 when made and -3
// when deleted.
template <int Slot>
struct SlotObject : ContextObject {
    static ContextObject* Make() {
        journal.push_back("+" + std::to_string(Slot));
        return new SlotObject<Slot>();
    }
    ~SlotObject() override { journal.push_back("-" + std::to_string(Slot)); }
};

// The comma fold expands to one SetSlotFactory call for each slot number, from left to right.
template <int... Slots>
void InstallSlots(std::integer_sequence<int, Slots...>) {
    (ContextImpl::SetSlotFactory(static_cast<ContextImpl::Slot>(Slots), &SlotObject<Slots>::Make), ...);
}

// Swaps every slot factory for the given one (null: none) and puts the real ones back.
struct SlotFactoryOverride {
    explicit SlotFactoryOverride(ContextImpl::SlotFactory factory = nullptr) {
        // SetSlotFactory returns the factory that was there before, and this is what the
        // destructor puts back.
        for (int slot = 0; slot < ContextImpl::SlotCount; ++slot)
            saved[slot] = ContextImpl::SetSlotFactory(static_cast<ContextImpl::Slot>(slot), factory);
    }
    // Doing this in the destructor restores the real factories even if an assertion leaves the
    // test early, and before TearDown runs.
    ~SlotFactoryOverride() {
        for (int slot = 0; slot < ContextImpl::SlotCount; ++slot)
            ContextImpl::SetSlotFactory(static_cast<ContextImpl::Slot>(slot), saved[slot]);
    }
    ContextImpl::SlotFactory saved[ContextImpl::SlotCount];
};

}  // namespace

TEST_F(ContextTest, PoolsAreCreatedAndDeletedInTheirOwnOrders) {
    // The context from SetUp was built with the real factories. It has to go before they are
    // exchanged, so that the journal covers just one context made entirely of SlotObjects.
    RenderContext::DestroyAll();
    // Must come before InstallSlots, since it saves the factories that are in place at that
    // moment.
    SlotFactoryOverride real;
    InstallSlots(std::make_integer_sequence<int, ContextImpl::SlotCount>());
    ASSERT_EQ(RenderContext::Create(), 0);
    RenderContext::DestroyAll();

    using S = ContextImpl;
    const int created[] = {
        S::ShaderPool,           S::ShaderProgramPool, S::MaterialPool, S::VerticesMaterialFilePool,
        S::VerticesMaterialPool, S::TexturePool,       S::FbxPool,      S::FbxVBOMeshPool,
        S::FbxAnimationPool,     S::FbxMeshPool,       S::SoundPool,    S::SharedResourceSet,
        S::VRDIClientPool,       S::AtlasPool,         S::AnimationPool};
    // This is not the creation order reversed. The shared resources are made twelfth but deleted
    // first, while the shader pool is made first and deleted eleventh, right after the program
    // pool.
    const int deleted[] = {S::SharedResourceSet,    S::MaterialPool,     S::VerticesMaterialFilePool,
                           S::VerticesMaterialPool, S::TexturePool,      S::FbxPool,
                           S::FbxVBOMeshPool,       S::FbxAnimationPool, S::FbxMeshPool,
                           S::ShaderProgramPool,    S::ShaderPool,       S::SoundPool,
                           S::VRDIClientPool,       S::AtlasPool,        S::AnimationPool};
    std::vector<std::string> expected;
    for (int s : created)
        expected.push_back("+" + std::to_string(s));
    for (int s : deleted)
        expected.push_back("-" + std::to_string(s));
    EXPECT_EQ(journal, expected);
}

TEST_F(ContextTest, MissingPoolsLeaveEmptySlots) {
    RenderContext::DestroyAll();
    SlotFactoryOverride none;
    ASSERT_EQ(RenderContext::Create(), 0);
    ContextImpl* body = RenderContext::GetCurrent()->GetImpl();
    for (int slot = 0; slot < ContextImpl::SlotCount; ++slot)
        EXPECT_EQ(body->GetSlot(static_cast<ContextImpl::Slot>(slot)), nullptr);
    // With every slot empty there is nothing to load, and that must count as success and not as an
    // error.
    EXPECT_TRUE(RenderContext::LoadSharedResources());
}

TEST_F(ContextTest, HmdSwitchFallsBackToTheDesktopDeviceWithOneLogLine) {
    Tovra::Renderer::RenderDevice* desktop = RenderContext::GetRenderDevice();
    ASSERT_NE(desktop, nullptr);
    EXPECT_STREQ(desktop->GetClassName().GetText(), "RenderDevice");
    // IsKindOf must accept the class itself and the names of its bases, and refuse an unrelated
    // class.
    for (const char* name : {"RenderDevice", "ComponentArchivable", "ComponentBase"})
        EXPECT_TRUE(desktop->IsKindOf(Tovra::BasicType::InternString(name))) << name;
    EXPECT_FALSE(desktop->IsKindOf(Tovra::BasicType::InternString("ConfigFile")));

    // The capture starts only after the desktop device has been fetched, so it holds just the
    // lines that the switch causes.
    ContextLogCapture log;
    Tovra::HMDModeFlag = true;
    EXPECT_EQ(RenderContext::GetRenderDevice(), desktop);
    // Asking a second time must give the same device without logging again, or a caller that asks
    // each frame would flood the log.
    EXPECT_EQ(RenderContext::GetRenderDevice(), desktop);
    EXPECT_EQ(log.lines.size(), 1u);
}

namespace {

// Stand-ins for pooled shader stages and programs: device objects that note
// every release and restore.
struct PooledShaderObject : ContextDeviceObject {
    explicit PooledShaderObject(std::string name) : name(std::move(name)) {}
    bool ReleaseDeviceObjects() override {
        journal.push_back(name + " release");
        return true;
    }
    bool RestoreDeviceObjects() override {
        journal.push_back(name + " restore");
        return true;
    }
    std::string name;
};

Tovra::Renderer::Shader* MakeStage(Tovra::BasicType::InternString name, int32_t stage) {
    auto* object = new PooledShaderObject(std::string(name.GetText()) + (stage == 0 ? ".vs" : ".ps"));
    // The object is not a Shader. The pool may only carry the pointer around, and each function
    // that uses it, DropStage and AsDeviceObject, first turns it back into a PooledShaderObject.
    return reinterpret_cast<Tovra::Renderer::Shader*>(object);
}
void DropStage(Tovra::Renderer::Shader* stage) {
    // The cast back must come before delete, so that the destructor of the real type runs.
    delete reinterpret_cast<PooledShaderObject*>(stage);
}
Tovra::Renderer::ShaderProgram* MakeProgram(Tovra::BasicType::InternString vs,
                                            Tovra::BasicType::InternString ps) {
    auto* object = new PooledShaderObject(std::string(vs.GetText()) + "/" + ps.GetText());
    return reinterpret_cast<Tovra::Renderer::ShaderProgram*>(object);
}
void DropProgram(Tovra::Renderer::ShaderProgram* program) {
    delete reinterpret_cast<PooledShaderObject*>(program);
}
ContextDeviceObject* AsDeviceObject(void* resource) {
    // The void pointer holds the address of the PooledShaderObject itself, so it has to be cast to
    // that type first; the return then converts it to its base class properly.
    return static_cast<PooledShaderObject*>(resource);
}

}  // namespace

TEST_F(ContextTest, ReloadShaderSetRebuildsPooledStagesBeforeTheirPrograms) {
    using Tovra::BasicType::InternString;
    using Tovra::Resource::ResourceShaderPool;
    using Tovra::Resource::ResourceShaderProgramPool;
    // The make and drop functions have to be in place before the first Acquire, since the pools
    // build and delete their objects through them.
    ResourceShaderPool::kind.Install(&MakeStage, &DropStage);
    ResourceShaderProgramPool::kind.Install(&MakeProgram, &DropProgram);
    RenderContext::SetShaderObjectAccess(&AsDeviceObject, &AsDeviceObject);
    ContextImpl* body = RenderContext::GetCurrent()->GetImpl();
    auto* stages = dynamic_cast<ResourceShaderPool*>(body->GetSlot(ContextImpl::ShaderPool));
    auto* programs = dynamic_cast<ResourceShaderProgramPool*>(body->GetSlot(ContextImpl::ShaderProgramPool));
    ASSERT_NE(stages, nullptr);
    ASSERT_NE(programs, nullptr);
    // Both stages share a name and differ only in the stage number, so they must be two separate
    // records in the pool.
    auto* vs = stages->Acquire(InternString("Default"), 0);
    auto* ps = stages->Acquire(InternString("Default"), 1);
    auto* program = programs->Acquire(InternString("Default"), InternString("Default"));
    ASSERT_NE(program, nullptr);

    journal.clear();
    EXPECT_TRUE(RenderContext::ReloadShaderSet(1));
    // Two stages and one program are released and restored once each, which makes six entries. The
    // program goes first and comes back last, so that at no time it stands on a stage that has
    // been released.
    ASSERT_EQ(journal.size(), 6u);
    EXPECT_EQ(journal.front(), "Default/Default release");
    EXPECT_EQ(journal.back(), "Default/Default restore");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Default.vs release"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Default.ps restore"), 1);
    EXPECT_EQ(stages->GetRecordCount(), 2) << "pool keys and counts are untouched";

    programs->Release(program);
    stages->Release(vs);
    stages->Release(ps);
    RenderContext::SetShaderObjectAccess(nullptr, nullptr);
    ResourceShaderPool::kind.Install(nullptr, nullptr);
    ResourceShaderProgramPool::kind.Install(nullptr, nullptr);
}

TEST_F(ContextTest, ReloadShaderSetSwitchesTheShaderFolder) {
    // Only the value 1 selects the PBR folder; 2 falls back to the forward shaders just as 0 does.
    const struct {
        int pbr;
        const char* folder;
        const char* line;
    } cases[] = {{1, "hls11pbr", "PBR Shader Loading..."},
                 {0, "hls11", "Forward Shader Loading.."},
                 {2, "hls11", "Forward Shader Loading.."}};
    Tovra::Resource::ResourcePath& folders = Tovra::Resource::ResourcePath::Instance();
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines apart, so that comparing the whole list also
        // proves that exactly one line was written.
        ContextLogCapture log;
        EXPECT_TRUE(RenderContext::ReloadShaderSet(c.pbr));
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.pbr;
        EXPECT_STREQ(folders.shaderFolder.GetRelative().GetText(), c.folder);
        EXPECT_STREQ(folders.shaderFolder.GetAlias().GetText(), "enginedata");
    }
    // The folder belongs to a shared instance, so the forward set is chosen again for the tests
    // that follow.
    RenderContext::ReloadShaderSet(0);
}
