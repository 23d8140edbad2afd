// The shadow map is fitted to the scene's summed box each frame. A frame drawn just after a load
// or a change of the tree must fit the box of that frame's tree: drawn once more with nothing
// changed, it gives the same picture.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CameraRenderFixture.h"
#include "Component/Container.h"
#include "foundation/Vector3.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

constexpr int kShadowFrameWidth = 256;
constexpr int kShadowFrameHeight = 144;

class ShadowFitFrameTest : public CameraRenderFixture {
public:
    using CameraRenderFixture::scene;

protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        OpenWindow(kShadowFrameWidth, kShadowFrameHeight);
    }
    // A floor, a cube on it and a sun that casts its shadow aside onto the floor.
    void NewScene() {
        scene = std::make_unique<WorldScene>();
        second = nullptr;
        Container* eye = scene->Child();
        Place(eye, 0, 3, -4);
        GroupOf(eye)->LookAt(Vector3(0, 3, -4), Vector3(0, 0, 0), Vector3(0, 1, 0));
        camera = scene->AddCamera(eye);
        camera->property.backgroundType.value = 0;
        camera->shadowMap.useShadowMap.value = true;
        AddCube(0, -0.5f, 0, 10, 0.1f, 10);
        AddCaster(Vector3(0, 0.5f, 0));
        Light* sun = AddSun(0.5f, -1, 0.3f);
        sun->light.castShadowMap.value = true;
    }

public:
    Container* AddCaster(const Vector3& at) {
        Container* c = scene->Child();
        Place(c, at.x, at.y, at.z);
        c->AddComponent(new CubeDrawable(1, 1, 1, Math3D::Color(1, 1, 1, 1)));
        return c;
    }

protected:
    std::vector<uint8_t> NextFrame() {
        Frame();
        EXPECT_TRUE(camera->shadowMapReady);
        return BackBuffer();
    }

public:
    Camera* camera = nullptr;
    Container* second = nullptr;
};

// Pixels that differ between two frames of the window, for the failure message.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return count;
}

TEST_F(ShadowFitFrameTest, FrameAfterLoadOrTreeChangeEqualsTheSameFrameDrawnAgain) {
    struct Case {
        const char* name;
        // Made before the frames that go ahead of the change.
        std::function<void(ShadowFitFrameTest&)> arrange;
        // Null: the scene's very first frame is the one checked.
        std::function<void(ShadowFitFrameTest&)> change;
    };
    const auto secondCaster = [](const Vector3& at) {
        return [at](ShadowFitFrameTest& t) { t.second = t.AddCaster(at); };
    };
    const Case cases[] = {
        {"first frame of the scene", nullptr, nullptr},
        {"caster moved far", secondCaster(Vector3(1.5f, 0.5f, 1.5f)),
         [](ShadowFitFrameTest& t) { Place(t.second, 12, 0.5f, 18); }},
        {"node added far", nullptr, [](ShadowFitFrameTest& t) { t.AddCaster(Vector3(-14, 0.5f, 20)); }},
        {"far node removed", secondCaster(Vector3(12, 0.5f, 18)),
         [](ShadowFitFrameTest& t) {
             Container* root = t.scene->root.get();
             root->RemoveChildAt(root->FindChildIndex(t.second));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        if (c.arrange)
            c.arrange(*this);
        if (c.change) {
            NextFrame();
            NextFrame();
            c.change(*this);
        }
        const std::vector<uint8_t> first = NextFrame();
        const std::vector<uint8_t> again = NextFrame();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(0, DifferingPixels(first, again));
    }
}

}  // namespace
