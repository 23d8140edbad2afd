// Bloom and depth of field in the camera's effect chain: the order of the chainable effects with
// Bloom always first, the inputs and outputs handed along, and depth of field used only alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PostEffectTestSupport.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/DepthOfField.h"

namespace BloomChainTest {

using Tovra::Renderer::RenderFrameBuffer;

// Checks which effects the camera runs for a frame, in which order, and which buffers it hands
// from one to the next. The recorders derive from the real effect classes, so the camera sees the
// types it chains, but their Apply only notes its arguments in the fixture's shared log. A test
// adds recorders to the camera, calls Rendered to clear the log and render one frame, then
// compares the returned names and the logged calls. Buffers are compared by address, never by
// content.
struct ChainCall {
    std::string name;
    RenderFrameBuffer* input;
    bool toOutputBuffer;
    RenderFrameBuffer* output;
};

// An effect that notes its Apply instead of drawing.
template <class Effect>
class ChainRecorder : public Effect {
public:
    // The log is kept as a bare pointer to the fixture's vector, which must stay alive for as long
    // as the camera can call Apply.
    ChainRecorder(const char* effectName, std::vector<ChainCall>* calls) : name(effectName), log(calls) {}
    bool Apply(const Tovra::Scene::CameraRenderParameter*, RenderFrameBuffer* input,
               bool toOutputBuffer) override {
        // The address of own is noted as the output, the same one GetOutputFrameBuffer returns, so
        // the next call's input can be matched to this effect.
        log->push_back({name, input, toOutputBuffer, &own});
        return true;
    }
    RenderFrameBuffer* GetOutputFrameBuffer() override { return &own; }
    std::string name;
    std::vector<ChainCall>* log;
    RenderFrameBuffer own;
};

class BloomChainGpuTest : public PostEffectTest::PostEffectGpuTest {
protected:
    void SetUp() override {
        {
            // Built and dropped before the base SetUp opens a context, so that the class defaults
            // come into being while no render context is current; the two objects themselves are
            // not used.
            Tovra::Renderer::PropertyBloom bloomDefaults;
            Tovra::Renderer::PropertyDepthOfField dofDefaults;
        }
        PostEffectGpuTest::SetUp();
        OpenWindow(32, 16);
        camera = AddCamera();
    }
    template <class Effect>
    ChainRecorder<Effect>* Add(const char* name) {
        // The new recorder is handed to the camera's owner and never deleted here; the returned
        // pointer lets a test change its properties.
        auto* effect = new ChainRecorder<Effect>(name, &calls);
        camera->owner->AddComponent(effect);
        return effect;
    }
    std::vector<std::string> Rendered() {
        // Without this the log would still hold the calls of an earlier frame, and a test that
        // renders several times would see them added up.
        calls.clear();
        BeginFrame();
        camera->Render(Parameter(camera));
        std::vector<std::string> names;
        for (const ChainCall& c : calls)
            names.push_back(c.name);
        return names;
    }
    Tovra::Scene::Camera* camera = nullptr;
    std::vector<ChainCall> calls;
};

TEST_F(BloomChainGpuTest, BloomLeadsTheChainAndTheOthersFollowInTheirOrder) {
    struct Case {
        std::vector<std::string> present;
        std::vector<std::string> order;
    };
    // The order is no fixed ranking: Blur comes before ColorFilter or AntiAliasing in the sets of
    // three, but after both when all four are present.
    const Case cases[] = {
        {{"Bloom", "ColorFilter"}, {"Bloom", "ColorFilter"}},
        {{"Bloom", "ColorFilter", "Blur"}, {"Bloom", "Blur", "ColorFilter"}},
        {{"Bloom", "AntiAliasing", "Blur"}, {"Bloom", "Blur", "AntiAliasing"}},
        {{"Bloom", "ColorFilter", "AntiAliasing", "Blur"}, {"Bloom", "ColorFilter", "AntiAliasing", "Blur"}},
    };
    for (const Case& c : cases) {
        // Add and Rendered both go through the member, so replacing it moves them to the new
        // camera and the recorders of earlier sets are not rendered again.
        camera = AddCamera();  // a camera of its own for each set
        // Added in reverse, so that the order is the chain's own and not the container's.
        for (auto it = c.present.rbegin(); it != c.present.rend(); ++it) {
            // The last branch takes any other name as Blur, so a new effect in the table needs a
            // branch of its own.
            if (*it == "Bloom")
                Add<Tovra::Renderer::Bloom>("Bloom");
            else if (*it == "ColorFilter")
                Add<Tovra::Renderer::ColorFilter>("ColorFilter");
            else if (*it == "AntiAliasing")
                Add<Tovra::Renderer::AntiAliasing>("AntiAliasing");
            else
                Add<Tovra::Renderer::Blur>("Blur");
        }
        EXPECT_EQ(c.order, Rendered()) << c.present.size();
        // Stops here on a wrong count, so that the indexing below stays within the log.
        ASSERT_EQ(c.order.size(), calls.size());
        EXPECT_EQ(nullptr, calls[0].input) << "the first renders the scene";
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_EQ(calls[i - 1].output, calls[i].input) << "each takes the previous output";
        for (size_t i = 0; i < calls.size(); ++i)
            EXPECT_EQ(i + 1 < calls.size(), calls[i].toOutputBuffer) << "only the last draws into the window";
    }
}

TEST_F(BloomChainGpuTest, WithOnlyBloomEnabledBloomAloneDrawsIntoTheWindow) {
    Add<Tovra::Renderer::Bloom>("Bloom");
    // The disabled effects stay attached; if the chain still counted them, Bloom would be told to
    // draw into its output buffer instead of the window.
    Add<Tovra::Renderer::ColorFilter>("ColorFilter")->property.enabled.value = false;
    Add<Tovra::Renderer::AntiAliasing>("AntiAliasing")->property.enabled.value = false;
    Add<Tovra::Renderer::Blur>("Blur")->property.enabled.value = false;
    EXPECT_EQ(std::vector<std::string>{"Bloom"}, Rendered());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(nullptr, calls[0].input);
    EXPECT_FALSE(calls[0].toOutputBuffer);
}

TEST_F(BloomChainGpuTest, DepthOfFieldRunsOnlyWithoutAnyChainableEffect) {
    Add<Tovra::Renderer::DepthOfField>("DepthOfField");
    EXPECT_EQ(std::vector<std::string>{"DepthOfField"}, Rendered());
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(nullptr, calls[0].input);
    EXPECT_FALSE(calls[0].toOutputBuffer);

    // Even a disabled chainable effect keeps it out.
    Add<Tovra::Renderer::Blur>("Blur")->property.enabled.value = false;
    // Nothing runs at all: Blur is disabled, yet its presence alone blocks depth of field.
    EXPECT_TRUE(Rendered().empty());
    Add<Tovra::Renderer::Bloom>("Bloom");
    EXPECT_EQ(std::vector<std::string>{"Bloom"}, Rendered());
}

}  // namespace BloomChainTest
