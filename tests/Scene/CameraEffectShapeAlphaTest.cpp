// A shape seen by a later camera that draws no background and keeps the colour, with a post
// effect on that camera: the alpha of the shape's DiffuseColor does not let the earlier camera's
// picture through (the effect shows the same picture as with an opaque colour), a shape of
// Opacity 0.35 shows its own colour through the effect, blended over the earlier picture by its
// opacity as without the effect, and an additive shape adds its filtered colour to the earlier
// picture. Forward and with RenderPBR on, where no material blends.
#include <gtest/gtest.h>

#include <algorithm>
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
    {"Sepia", [] { return Filter(Tv::Renderer::TypeColorFilter::Sepia); }},
};
const Effect& kAntiAliasing = kEffects[3];
const Effect& kGrey = kEffects[5];

using Rgb = std::array<int, 3>;

Rgb Grey(const Rgb& c) {
    const int grey = int(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] + 0.5);
    return {grey, grey, grey};
}

Rgb Sepia(const Rgb& c) {
    const double rows[3][3] = {{0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}};
    Rgb toned;
    for (int i = 0; i < 3; ++i)
        toned[i] = std::min(255, int(rows[i][0] * c[0] + rows[i][1] * c[1] + rows[i][2] * c[2] + 0.5));
    return toned;
}

Rgb Inverse(const Rgb& c) {
    return {255 - c[0], 255 - c[1], 255 - c[2]};
}

// Light added by a shape, inverted: light of the other hue at the same strength (its brightest
// channel), so that where the shape adds nothing the inverse adds nothing either.
Rgb InverseLight(const Rgb& c) {
    const int strongest = std::max({c[0], c[1], c[2]});
    return {strongest - c[0], strongest - c[1], strongest - c[2]};
}

Rgb Added(const Rgb& over, const Rgb& under) {
    return {std::min(255, over[0] + under[0]), std::min(255, over[1] + under[1]),
            std::min(255, over[2] + under[2])};
}

// The colour filters, each with what it makes of a colour the shape covers with and of light it
// adds.
struct FilterRow {
    const Effect& effect;
    Rgb (*covered)(const Rgb&);
    Rgb (*added)(const Rgb&);
};
const FilterRow kFilters[] = {
    {kEffects[4], &Inverse, &InverseLight},
    {kEffects[5], &Grey, &Grey},
    {kEffects[6], &Sepia, &Sepia},
};

// Blending 5 adds the shape's colour weighed by its alpha; 3 and 4 add it (squared, or weighed)
// and multiply what is behind by its own colour.
constexpr int kAdditiveBlends[] = {5, 3, 4};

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
    void SetMaterial(float alpha, float opacity, int blending = 0, const Color& colour = kShapeColour) {
        Tv::Resource::PropertyMaterial* material = cube->GetMaterialProperty();
        material->alphaBlending.value = blending;
        material->alphaBlending.changed.Invoke(&material->alphaBlending);
        material->diffuseColor.value = Color(colour.r, colour.g, colour.b, alpha);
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

// A shape of Opacity 0.35 blends over the earlier picture in the forward renderer, with each colour
// filter too (its own colour filtered); with RenderPBR on no material blends: it is opaque, through
// the filter as well.
TEST_P(CameraEffectShapeAlphaTest, AShapeOfOpacityBelowOneBlendsThroughEachFilterAsWithoutIt) {
    SetMaterial(1, 1);
    const Rgb own = Centre(Picture());
    SetMaterial(1, kOpacity);
    const Rgb blended = Centre(Picture());
    const Rgb earlier = Bytes(kEarlier);
    if (!Pbr()) {
        EXPECT_TRUE(Near(Blend(own, earlier), blended, 3))
            << blended[0] << "," << blended[1] << "," << blended[2] << ": the forward renderer blends";
    }
    for (const FilterRow& filter : kFilters) {
        SCOPED_TRACE(filter.effect.name);
        SetMaterial(1, 1);
        const std::vector<uint8_t> solid = PictureWith(&filter.effect);
        SetMaterial(1, kOpacity);
        const std::vector<uint8_t> seeThrough = PictureWith(&filter.effect);
        if (Pbr()) {
            EXPECT_EQ(0, Differing(seeThrough, solid, 1)) << "pixels the opacity changed";
            continue;
        }
        const Rgb filtered = Centre(seeThrough);
        EXPECT_TRUE(Near(Blend(filter.covered(own), earlier), filtered, 3))
            << filtered[0] << "," << filtered[1] << "," << filtered[2]
            << " instead of the filtered cube over blue";
    }
}

// Shapes that add light: the red one, and a green one, whose light the filter must weigh by a channel
// other than red.
const struct {
    const char* name;
    Color colour;
} kAdditiveShapes[] = {{"red", kShapeColour}, {"green", Color(0.2f, 0.8f, 0.25f, 1)}};

// An additive shape where the camera drew nothing behind it adds its filtered colour to the earlier
// picture, as it adds its colour without the effect; the rest of the picture stays the earlier one.
// With RenderPBR on it is opaque, through the filter as well: the filter shows its own colour
// filtered, and the earlier picture around it.
TEST_P(CameraEffectShapeAlphaTest, AnAdditiveShapeAddsItsFilteredColourOverTheEarlierPicture) {
    const Rgb earlier = Bytes(kEarlier);
    for (const auto& shape : kAdditiveShapes) {
        SCOPED_TRACE(shape.name);
        SetMaterial(1, 1, 0, shape.colour);
        const Rgb own = Centre(Picture());
        // With RenderPBR on, a camera with an effect is drawn by the effect's own forward pass, not by
        // the deferred renderer, and its colours differ: the filters are measured against that pass as
        // an effect that keeps a plain area (anti-aliasing) shows it.
        const Rgb passed = Centre(PictureWith(&kAntiAliasing));
        for (const int blending : kAdditiveBlends) {
            SCOPED_TRACE("AlphaBlending " + std::to_string(blending));
            SetMaterial(1, 1, blending, shape.colour);
            const Rgb plain = Centre(Picture());
            ASSERT_FALSE(Near(earlier, plain, 8)) << "the shape shows without an effect";
            if (!Pbr() && blending == 5) {
                EXPECT_TRUE(Near(Added(own, earlier), plain, 3))
                    << plain[0] << "," << plain[1] << "," << plain[2] << ": the forward renderer adds";
            }
            for (const Effect& effect : kEffects) {
                SCOPED_TRACE(effect.name);
                SetMaterial(1, 1, 0, shape.colour);
                const std::vector<uint8_t> solid = PictureWith(&effect);
                SetMaterial(1, 1, blending, shape.colour);
                const std::vector<uint8_t> picture = PictureWith(&effect);
                const Rgb centre = Centre(picture);
                if (Pbr()) {
                    EXPECT_EQ(0, Differing(picture, solid, 1)) << "pixels the blending changed";
                } else {
                    EXPECT_FALSE(Near(earlier, centre, 8)) << "the shape vanished";
                }
                for (const FilterRow& filter : kFilters) {
                    if (&filter.effect != &effect)
                        continue;
                    const Rgb corner = At(picture, 1, 1);
                    EXPECT_TRUE(Near(earlier, corner, 2))
                        << corner[0] << "," << corner[1] << "," << corner[2] << ": the corner keeps the earlier picture";
                    if (Pbr()) {
                        EXPECT_TRUE(Near(filter.covered(passed), centre, 3))
                            << centre[0] << "," << centre[1] << "," << centre[2] << " instead of the filtered shape";
                    } else if (blending == 5) {
                        EXPECT_TRUE(Near(Added(filter.added(own), earlier), centre, 3))
                            << centre[0] << "," << centre[1] << "," << centre[2];
                    } else if (&effect == &kGrey) {
                        // Only the added light is kept, and it is grey.
                        const int light = centre[0] - earlier[0];
                        EXPECT_TRUE(Near(Added({light, light, light}, earlier), centre, 2))
                            << centre[0] << "," << centre[1] << "," << centre[2];
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, CameraEffectShapeAlphaTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Pbr" : "Forward");
                         });

}  // namespace CameraEffectShapeAlphaTest
