// A shape seen by a later camera that draws no background and keeps the colour, with a post
// effect on that camera: the alpha of the shape's DiffuseColor does not let the earlier camera's
// picture through (the effect shows the same picture as with an opaque colour), and a shape of
// Opacity 0.35 shows its own colour through the effect, blended over the earlier picture by its
// opacity as without the effect. Forward and with RenderPBR on, where no material blends.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CameraEffectDefaults.h"
#include "CameraRenderFixture.h"
#include "Object/PrimitiveShapes.h"
#include "Object/PropertyShapes.h"
#include "Resource/ConfigFile.h"
#include "Resource/Material/PropertyMaterial.h"
#include "foundation/RuntimeContext.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/DepthOfField.h"

namespace CameraEffectShapeAlphaTest {

namespace Tv = Tovra;
using Tv::Math3D::Color;
using WorldTest::Camera;
using WorldTest::Container;

constexpr int kWidth = 96, kHeight = 72;
// The earlier camera's picture: its back colour only.
const Color kEarlier(0.1f, 0.3f, 0.8f, 1);
const Color kShapeColour(0.85f, 0.25f, 0.2f, 1);
constexpr float kOpacity = 0.35f;

struct Effect {
    const char* name;
    std::function<Tv::Component::ContainerComponent*()> make;
};

Tv::Component::ContainerComponent* Filter(int kind) {
    auto* filter = new Tv::Renderer::ColorFilter;
    filter->property.filterSwitch.value = kind;
    return filter;
}

const Effect kEffects[] = {
    {"Blur", [] { return new Tv::Renderer::Blur; }},
    {"Bloom", [] { return new Tv::Renderer::Bloom; }},
    {"DepthOfField", [] { return new Tv::Renderer::DepthOfField; }},
    {"AntiAliasing", [] { return new Tv::Renderer::AntiAliasing; }},
    {"Inverse", [] { return Filter(Tv::Renderer::TypeColorFilter::Inverse); }},
    {"Grey", [] { return Filter(Tv::Renderer::TypeColorFilter::Grey); }},
};
const Effect& kGrey = kEffects[5];

std::array<int, 3> Grey(const std::array<int, 3>& c) {
    const int grey = int(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] + 0.5);
    return {grey, grey, grey};
}

// Each channel of over weighed by the opacity, of under by the rest.
std::array<int, 3> Blend(const std::array<int, 3>& over, const std::array<int, 3>& under) {
    std::array<int, 3> mixed;
    for (int i = 0; i < 3; ++i)
        mixed[i] = int(over[i] * kOpacity + under[i] * (1 - kOpacity) + 0.5f);
    return mixed;
}

class CameraEffectShapeAlphaTest : public WorldTest::CameraRenderFixture,
                                   public ::testing::WithParamInterface<bool> {
protected:
    bool Pbr() const { return GetParam(); }
    const char* ShaderFolder() const override { return Pbr() ? "enginedata/hls11pbr" : "enginedata/hls11"; }
    void SetUp() override {
        Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value = Pbr();
        // Class defaults outlive every render context: build them while none is current.
        Tv::Context::Context::DestroyAll();
        { Tv::Scene::PropertyCube cube; }
        WorldTest::BuildCameraEffectDefaults();
        CameraRenderFixture::SetUp();
        Tv::RuntimeClass::RuntimeContext::Instance()->RegisterConstructor(
            Tv::BasicType::InternString("Cube"), &Tv::Scene::Cube::Create, &Tv::Scene::Cube::IsKindOfClass,
            Tv::BasicType::InternString("Object"));
        OpenWindow(kWidth, kHeight);
        BuildScene();
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value = savedPbr;
    }
    // The earlier camera looks away from the cube and shows its back colour; the later one, at the
    // same place, looks at the cube, draws no background, keeps the colour and clears the depth.
    void BuildScene() {
        Camera* earlier = AddCamera(0);
        earlier->property.backgroundType.value = Tv::Scene::TypeBackgroundType::BackColor;
        earlier->property.backColor.value = kEarlier;
        later = AddCamera(1);
        WorldTest::GroupOf(later->owner)
            ->LookAt(WorldTest::Vector3(0, 0, -3), WorldTest::Vector3(0, 0, -6), WorldTest::Vector3(0, 1, 0));
        Tv::Scene::PropertyCamera& p = later->property;
        p.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
        p.clearColor.value = false;
        p.clearDepth.value = true;
        Container* c = scene->Child();
        WorldTest::Place(c, 0, 0, -6);
        cube = new Tv::Scene::Cube;
        c->AddComponent(cube);
        cube->OnLoaded();
        // The sun lights the face the later camera sees.
        AddSun(0.3f, -0.6f, -0.7f);
    }
    void SetMaterial(float alpha, float opacity) {
        Tv::Resource::PropertyMaterial* material = cube->GetMaterialProperty();
        material->diffuseColor.value = Color(kShapeColour.r, kShapeColour.g, kShapeColour.b, alpha);
        material->diffuseColor.changed.Invoke(&material->diffuseColor);
        material->opacity.value = opacity;
        material->opacity.changed.Invoke(&material->opacity);
    }
    std::vector<uint8_t> Picture() {
        Frame();
        return BackBuffer();
    }
    // A picture with the effect on the later camera; null for none.
    std::vector<uint8_t> PictureWith(const Effect* effect) {
        if (!effect)
            return Picture();
        Container* owner = later->owner;
        Tv::Component::ContainerComponent* added = effect->make();
        owner->AddComponent(added);
        std::vector<uint8_t> picture = Picture();
        for (int i = 0; i < owner->GetComponentCount(); ++i)
            if (owner->GetComponent(i) == added) {
                owner->RemoveComponentAt(i);
                break;
            }
        return picture;
    }
    int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += Near(At(a, x, y), At(b, x, y), tolerance) ? 0 : 1;
        return count;
    }
    std::array<int, 3> Centre(const std::vector<uint8_t>& picture) const {
        return At(picture, kWidth / 2, kHeight / 2);
    }

    Camera* later = nullptr;
    Tv::Scene::Cube* cube = nullptr;
    const bool savedPbr = Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

// A colour's alpha below 1 leaves the shape opaque, with each effect as without one.
TEST_P(CameraEffectShapeAlphaTest, AColourAlphaBelowOneShowsTheSamePictureThroughEachEffect) {
    SetMaterial(1, 1);
    const std::vector<uint8_t> opaque = Picture();
    ASSERT_FALSE(Near(Bytes(kEarlier), Centre(opaque), 8)) << "the cube at the centre";
    SetMaterial(kOpacity, 1);
    if (!Pbr()) {
        // Without an effect the later camera draws the forward picture of either colour alike.
        EXPECT_EQ(0, Differing(Picture(), opaque, 1)) << "pixels the colour's alpha changed";
    }
    for (const Effect& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const std::vector<uint8_t> seeThrough = PictureWith(&effect);
        SetMaterial(1, 1);
        const std::vector<uint8_t> solid = PictureWith(&effect);
        SetMaterial(kOpacity, 1);
        EXPECT_EQ(0, Differing(seeThrough, solid, 1)) << "pixels the colour's alpha changed";
        if (&effect == &kGrey) {
            // The cube in grey, none of the earlier blue through it.
            const std::array<int, 3> centre = Centre(seeThrough);
            EXPECT_TRUE(Near({centre[0], centre[0], centre[0]}, centre, 1)) << centre[0] << " " << centre[2];
            if (!Pbr()) {
                EXPECT_TRUE(Near(Grey(Centre(opaque)), centre, 2));
            }
        }
    }
}

// A shape of Opacity 0.35 blends over the earlier picture in the forward renderer, with the effect
// too (its own colour filtered); with RenderPBR on no material blends: it is opaque, through the
// effect as well.
TEST_P(CameraEffectShapeAlphaTest, AShapeOfOpacityBelowOneBlendsThroughTheEffectAsWithoutIt) {
    SetMaterial(1, 1);
    const std::array<int, 3> own = Centre(Picture());
    const std::vector<uint8_t> solidGrey = PictureWith(&kGrey);
    SetMaterial(1, kOpacity);
    const std::array<int, 3> blended = Centre(Picture());
    const std::vector<uint8_t> grey = PictureWith(&kGrey);
    if (Pbr()) {
        EXPECT_EQ(0, Differing(grey, solidGrey, 1)) << "pixels the opacity changed";
        return;
    }
    const std::array<int, 3> earlier = Bytes(kEarlier);
    EXPECT_TRUE(Near(Blend(own, earlier), blended, 3))
        << blended[0] << "," << blended[1] << "," << blended[2] << ": the forward renderer blends";
    const std::array<int, 3> filtered = Centre(grey);
    EXPECT_TRUE(Near(Blend(Grey(own), earlier), filtered, 3))
        << filtered[0] << "," << filtered[1] << "," << filtered[2] << " instead of the grey cube over blue";
}

INSTANTIATE_TEST_SUITE_P(Renderers, CameraEffectShapeAlphaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Pbr" : "Forward");
                         });

}  // namespace CameraEffectShapeAlphaTest
