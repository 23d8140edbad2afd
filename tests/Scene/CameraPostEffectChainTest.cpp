// The camera's post-effect chain with effects that only record their calls: which effects run, in
// which order, with which input and destination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "render/Context.h"
#include "render/PostEffect.h"
#include "render/RenderFrameBuffer.h"

namespace CameraPostEffectChainTest {

using Tovra::Renderer::RenderFrameBuffer;
using Tovra::Scene::CameraRenderParameter;
using WorldTest::Camera;
using WorldTest::Container;

// One entry of the log: the effect's kind name, or "callbacks" when the camera ran its render
// callbacks instead of an effect. The input is kept only to be compared by address.
struct ChainCall {
    std::string kind;
    RenderFrameBuffer* input;
    bool toOutputBuffer;
};

// An effect answering one kind name; it records each Apply and hands out its output buffer.
class RecordingEffect : public Tovra::Renderer::PostEffect {
public:
    RecordingEffect(const char* kindName, std::vector<ChainCall>* chainLog) : kind(kindName), log(chainLog) {}
    // Answers to its own kind name besides everything PostEffect answers to, so this one class can
    // stand in for any effect of the chain.
    bool IsKindOf(Tovra::BasicType::InternString className) const override {
        return className == kind || PostEffect::IsKindOf(className);
    }
    Tovra::BasicType::InternString GetClassName() const override { return kind; }
    bool IsEffectEnabled() override { return effectEnabled; }
    bool Apply(const CameraRenderParameter* parameter, RenderFrameBuffer* input,
               bool toOutputBuffer) override {
        EXPECT_NE(nullptr, parameter);
        // Nothing is drawn; the order of the log's entries is the order in which the camera
        // applied the effects.
        log->push_back({kind.GetText(), input, toOutputBuffer});
        return true;
    }
    // The address of this buffer is what Frame expects as the input of the next effect in the
    // chain.
    RenderFrameBuffer* GetOutputFrameBuffer() override { return outputBuffer.get(); }

    Tovra::BasicType::InternString kind;
    std::vector<ChainCall>* log;
    bool effectEnabled = true;
};

class CameraPostEffectChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tovra::Context::Context::DestroyAll();
        Tovra::Context::Context::Create();
        Container* c = scene.Child();
        camera = scene.AddCamera(c);
        // The callbacks are built first and replaced afterwards, so the camera finds its list
        // already built and the recorder stays the only entry.
        camera->RefreshRenderCallbacks();
        camera->renderCallbacks.Clear();
        camera->renderCallbacks.Add(this, &CameraPostEffectChainTest::RecordCallback);
        parameter.camera = camera;
        parameter.world = scene.world;
    }
    void TearDown() override { Tovra::Context::Context::DestroyAll(); }

    // Static, because the callback list stores a plain function and passes the object given to Add
    // back as self. It logs a null input and no output buffer, since callbacks are no part of the
    // chain.
    static bool RecordCallback(void* self, CameraRenderParameter) {
        static_cast<CameraPostEffectChainTest*>(self)->log.push_back({"callbacks", nullptr, false});
        return true;
    }
    // Attaches a new effect to the given container, or to the camera's own one when none is given.
    // The effect is also listed in effects, whichever container holds it, so that Find can look it
    // up by name.
    RecordingEffect* Add(const char* kind, bool enabled = true, Container* where = nullptr) {
        auto* effect = new RecordingEffect(kind, &log);
        effect->effectEnabled = enabled;
        (where ? where : camera->owner)->AddComponent(effect);
        effects.push_back(effect);
        return effect;
    }
    // Returns the first effect added under that name, so a test adds each kind once. "callbacks"
    // is no effect and gives null.
    RecordingEffect* Find(const std::string& kind) const {
        for (RecordingEffect* e : effects)
            if (kind == e->kind.GetText())
                return e;
        return nullptr;
    }
    // The calls of one frame as "Kind" names; each call's input is the previous call's output
    // buffer (none for the first), and every call but the last goes to its output buffer.
    std::vector<std::string> Frame() {
        log.clear();
        camera->Render(parameter);
        std::vector<std::string> kinds;
        for (size_t i = 0; i < log.size(); ++i) {
            kinds.push_back(log[i].kind);
            if (log[i].kind == "callbacks")
                continue;
            RecordingEffect* previous = i > 0 ? Find(log[i - 1].kind) : nullptr;
            // For the log AntiAliasing, ColorFilter the first call must have a null input and
            // toOutputBuffer true (1 < 2); the second must read AntiAliasing's output buffer and
            // have toOutputBuffer false (2 < 2 fails).
            EXPECT_EQ(previous ? previous->GetOutputFrameBuffer() : nullptr, log[i].input) << log[i].kind;
            EXPECT_EQ(i + 1 < log.size(), log[i].toOutputBuffer) << log[i].kind;
        }
        return kinds;
    }

    WorldTest::WorldScene scene;
    Camera* camera = nullptr;
    CameraRenderParameter parameter;
    std::vector<ChainCall> log;
    std::vector<RecordingEffect*> effects;
};

using Kinds = std::vector<std::string>;

TEST_F(CameraPostEffectChainTest, ColorFilterAndAntiAliasingRunAntiAliasingFirst) {
    // Added in the opposite order to the one expected, so the chain's order cannot come from the
    // order of the components.
    Add("ColorFilter");
    Add("AntiAliasing");
    EXPECT_EQ((Kinds{"AntiAliasing", "ColorFilter"}), Frame());
    Add("Blur");
    EXPECT_EQ((Kinds{"AntiAliasing", "ColorFilter", "Blur"}), Frame());
}

TEST_F(CameraPostEffectChainTest, EveryEnabledSetRunsInTheOrderOfTheTable) {
    const char* names[4] = {"Bloom", "ColorFilter", "AntiAliasing", "Blur"};
    RecordingEffect* all[4];
    for (int i = 0; i < 4; ++i)
        all[i] = Add(names[i]);
    // The index is a bit mask over names: bit 0 Bloom, bit 1 ColorFilter, bit 2 AntiAliasing, bit
    // 3 Blur. Set 6 is ColorFilter with AntiAliasing. The order is no fixed ranking: Blur follows
    // ColorFilter in set 10 but precedes it in set 11, once Bloom joins.
    const Kinds orders[16] = {
        {"callbacks"},
        {"Bloom"},
        {"ColorFilter"},
        {"Bloom", "ColorFilter"},
        {"AntiAliasing"},
        {"Bloom", "AntiAliasing"},
        {"AntiAliasing", "ColorFilter"},
        {"Bloom", "ColorFilter", "AntiAliasing"},
        {"Blur"},
        {"Bloom", "Blur"},
        {"ColorFilter", "Blur"},
        {"Bloom", "Blur", "ColorFilter"},
        {"AntiAliasing", "Blur"},
        {"Bloom", "Blur", "AntiAliasing"},
        {"AntiAliasing", "ColorFilter", "Blur"},
        {"Bloom", "ColorFilter", "AntiAliasing", "Blur"},
    };
    // Only the enabled flags change between sets; all four effects stay attached to the camera
    // throughout.
    for (int set = 0; set < 16; ++set) {
        for (int i = 0; i < 4; ++i)
            all[i]->effectEnabled = (set >> i & 1) != 0;
        EXPECT_EQ(orders[set], Frame()) << "set " << set;
    }
}

TEST_F(CameraPostEffectChainTest, DisabledEffectsCountAsAbsentButKeepTheDepthOfFieldOut) {
    Add("ColorFilter", false);
    Add("AntiAliasing", false);
    EXPECT_EQ((Kinds{"callbacks"}), Frame()) << "both disabled: the render callbacks draw";

    Add("DepthOfField");
    EXPECT_EQ((Kinds{"callbacks"}), Frame()) << "a disabled chainable effect keeps the depth of field out";
}

// A chain of one is both first and last: it has no input and does not go to its output buffer.
TEST_F(CameraPostEffectChainTest, DepthOfFieldAloneDrawsStraightIntoTheWindow) {
    RecordingEffect* dof = Add("DepthOfField");
    EXPECT_EQ((Kinds{"DepthOfField"}), Frame());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(nullptr, log[0].input);
    EXPECT_FALSE(log[0].toOutputBuffer);
    dof->effectEnabled = false;
    EXPECT_EQ((Kinds{"callbacks"}), Frame());
}

TEST_F(CameraPostEffectChainTest, DepthOfFieldBesideADisabledBlurIsNotUsed) {
    Add("Blur", false);
    Add("DepthOfField");
    EXPECT_EQ((Kinds{"callbacks"}), Frame());
}

TEST_F(CameraPostEffectChainTest, EffectsOnOtherContainersAreNeverUsed) {
    // One effect sits below the camera's container and one above it, at the root, so neither
    // children nor ancestors may be searched.
    Container* child = scene.Child(camera->owner);
    Add("ColorFilter", true, child);
    Add("Blur", true, scene.root.get());
    EXPECT_EQ((Kinds{"callbacks"}), Frame());
}

TEST_F(CameraPostEffectChainTest, AddingOrRemovingAnEffectTakesEffectAtTheNextFrame) {
    EXPECT_EQ((Kinds{"callbacks"}), Frame());
    Add("Blur");
    EXPECT_EQ((Kinds{"Blur"}), Frame());
    Add("AntiAliasing");
    EXPECT_EQ((Kinds{"AntiAliasing", "Blur"}), Frame());
    Container* owner = camera->owner;
    for (int i = 0; i < owner->GetComponentCount(); ++i)
        if (owner->GetComponent(i)->IsKindOf(Tovra::BasicType::InternString("Blur"))) {
            // The pointer leaves effects before the component is removed, because Find reads the
            // kind of every listed effect and must not meet one that is gone.
            effects.erase(std::find(effects.begin(), effects.end(), Find("Blur")));
            owner->RemoveComponentAt(i);
            // Removal changes the indices and the count, so the loop ends here.
            break;
        }
    EXPECT_EQ((Kinds{"AntiAliasing"}), Frame());
}

}  // namespace CameraPostEffectChainTest
