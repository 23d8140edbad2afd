// Cameras sharing one window, in the forward renderer and with RenderPBR on: a later camera with
// its own viewport (an inset, the right half of a split screen), with and without a post effect,
// and an overlay camera that draws no background and keeps the colour, leave the first camera's
// picture wherever they do not draw; inside its viewport the later camera's effect shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CameraEffectDefaults.h"
#include "CameraRenderFixture.h"
#include "Resource/ConfigFile.h"
#include "render/AntiAliasing.h"
#include "render/Bloom.h"
#include "render/Blur.h"
#include "render/ColorFilter.h"
#include "render/DepthOfField.h"

namespace CameraSharedWindowFrameTest {

namespace Tv = Tovra;
using Tv::Math3D::Color;
using Tv::Math3D::Vector2;
using WorldTest::Camera;
using WorldTest::Container;

constexpr int kWidth = 160, kHeight = 120;

// A pixel rectangle of the window, rows counted from the top.
struct Box {
    int x0, y0, x1, y1;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Layout {
    const char* name;
    Vector2 mainCentre, mainSize, secondCentre, secondSize;
    // The second camera's viewport in pixels, worked out by hand for 160 × 120.
    Box second;
};

// Inset: centre (0.5, 0.5), size (0.8, 0.8): x (0.1 + 1) / 2 × 160 = 88, width 64; y 0.55 × 120 = 66,
// height 48. Split: each camera one half, the second the right one. Corner: centre (0.875, -0.875),
// size (0.5, 0.5) reaches past the window: x 130 to 170, y -7.5 (truncated to -7) to 23, of which
// x 130 to 160 and y 0 to 23 show.
const Layout kLayouts[] = {
    {"inset", Vector2(0, 0), Vector2(2, 2), Vector2(0.5f, 0.5f), Vector2(0.8f, 0.8f), {88, 66, 152, 114}},
    {"split", Vector2(-0.5f, 0), Vector2(1, 2), Vector2(0.5f, 0), Vector2(1, 2), {80, 0, 160, 120}},
    {"corner",
     Vector2(0, 0),
     Vector2(2, 2),
     Vector2(0.875f, -0.875f),
     Vector2(0.5f, 0.5f),
     {130, 0, 160, 23}},
};

struct Effect {
    const char* name;
    std::function<Tv::Component::ContainerComponent*()> make;
};

const Effect kEffects[] = {
    {"Blur", [] { return new Tv::Renderer::Blur; }},
    {"Bloom", [] { return new Tv::Renderer::Bloom; }},
    {"DepthOfField", [] { return new Tv::Renderer::DepthOfField; }},
    {"AntiAliasing", [] { return new Tv::Renderer::AntiAliasing; }},
    {"ColorFilter",
     [] {
         auto* filter = new Tv::Renderer::ColorFilter;
         filter->property.filterSwitch.value = Tv::Renderer::TypeColorFilter::Inverse;
         return filter;
     }},
    {"GreyFilter",
     [] {
         auto* filter = new Tv::Renderer::ColorFilter;
         filter->property.filterSwitch.value = Tv::Renderer::TypeColorFilter::Grey;
         return filter;
     }},
};

// The effects whose picture is a mix of nearby pixels (or adds light): nowhere darker than the
// darkest pixel near it without the effect.
bool MixesNeighbours(const Effect& effect) {
    const std::string name = effect.name;
    return name != "ColorFilter" && name != "GreyFilter";
}

// The bloom spreads its light far: what it leaves alone it only brightens.
bool SpreadsLight(const Effect& effect) {
    return std::string(effect.name) == "Bloom";
}

// How far past what the camera drew an effect's picture reaches: a filter's not at all, the blur's
// taps and the anti-aliasing's span some pixels, the depth of field's blurred quarter-size copy
// (which it shows where nothing was drawn) too far for a check of the pixels beyond it (-1).
int Reach(const Effect& effect) {
    if (!MixesNeighbours(effect))
        return 1;
    return std::string(effect.name) == "DepthOfField" ? -1 : 10;
}
// The radius within which a mixing effect's pixel takes its colours.
constexpr int kMixRadius = 24;
// A mix laid over black darkens thousands of pixels; a lone edge pixel, where the effect's
// forward-look edge meets the deferred picture's, may fall just below both.
constexpr int kStrayDarkPixels = 4;

// The main camera's back colour and the second camera's, as bytes.
const Color kMainBack(0.1f, 0.3f, 0.5f, 1);
const Color kSecondBack(0.6f, 0.45f, 0.2f, 1);

// The renderer (RenderPBR on or off) and, for the viewport table, the layout.
struct Case {
    bool pbr;
    const Layout* layout;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << (c.pbr ? "RenderPBR 1" : "forward") << (c.layout ? std::string(", ") + c.layout->name : "");
}

class CameraSharedWindowFrameTest : public WorldTest::CameraRenderFixture,
                                    public ::testing::WithParamInterface<Case> {
protected:
    bool Pbr() const { return GetParam().pbr; }
    const char* ShaderFolder() const override { return Pbr() ? "enginedata/hls11pbr" : "enginedata/hls11"; }
    void SetUp() override {
        SetPbr(Pbr());
        Tv::Context::Context::DestroyAll();
        WorldTest::BuildCameraEffectDefaults();
        CameraRenderFixture::SetUp();
        OpenWindow(kWidth, kHeight);
    }
    void TearDown() override {
        CameraRenderFixture::TearDown();
        SetPbr(savedPbr);
    }
    static void SetPbr(bool on) { Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value = on; }

    // A fresh scene: the main camera at (0, 0, -3), boxes of several colours spread over its view
    // (edges in every part of the window), and a sun.
    Camera* BuildScene(const Vector2& centre, const Vector2& size) {
        scene = std::make_unique<WorldTest::WorldScene>();
        Camera* main = AddCamera(0);
        Tv::Scene::PropertyCamera& p = main->property;
        p.backgroundType.value = Tv::Scene::TypeBackgroundType::BackColor;
        p.backColor.value = kMainBack;
        p.viewPortCenter.value = centre;
        p.viewPortSize.value = size;
        const float spots[][3] = {
            {-1.1f, 0.6f, 1}, {1.0f, 0.5f, 0.5f}, {-0.9f, -0.7f, 0}, {0.8f, -0.6f, 1.5f}, {0, 0, 2}};
        const Color colours[] = {Color(0.9f, 0.2f, 0.2f, 1), Color(0.2f, 0.9f, 0.3f, 1),
                                 Color(0.9f, 0.9f, 0.9f, 1), Color(0.95f, 0.95f, 0.3f, 1),
                                 Color(0.3f, 0.4f, 0.95f, 1)};
        for (int i = 0; i < 5; ++i)
            AddCube(spots[i][0], spots[i][1], spots[i][2], 0.7f, 0.7f, 0.7f, colours[i]);
        AddSun(0.3f, -0.6f, 0.7f);
        return main;
    }
    // A later camera looking at the boxes from the upper right, with its own back colour.
    Camera* AddSecondCamera(const Vector2& centre, const Vector2& size) {
        Camera* second = AddCamera(1);
        WorldTest::GroupOf(second->owner)
            ->LookAt(WorldTest::Vector3(2, 1.5f, -2.5f), WorldTest::Vector3(0, 0, 1),
                     WorldTest::Vector3(0, 1, 0));
        Tv::Scene::PropertyCamera& p = second->property;
        p.backgroundType.value = Tv::Scene::TypeBackgroundType::BackColor;
        p.backColor.value = kSecondBack;
        p.viewPortCenter.value = centre;
        p.viewPortSize.value = size;
        p.clearColor.value = false;
        p.clearDepth.value = true;
        return second;
    }
    // One frame, read back (VL_SHARED_WINDOW_PICTURES=folder also writes it there).
    std::vector<uint8_t> Picture(const std::string& name) {
        Frame();
        std::vector<uint8_t> image = BackBuffer();
        if (const char* folder = std::getenv("VL_SHARED_WINDOW_PICTURES"))
            WorldTest::WritePpm(std::string(folder) + "/" + (Pbr() ? "pbr-" : "forward-") + name + ".ppm",
                                image, width);
        return image;
    }
    // Pixels of the box (inside true) or outside it whose bytes differ from the other picture's by
    // more than the tolerance.
    int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Box& box, bool inside,
                  int tolerance) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (box.Holds(x, y) == inside && !Near(At(a, x, y), At(b, x, y), tolerance))
                    ++count;
        return count;
    }
    // Adds the effect to the camera's object, takes a picture, removes the effect again.
    std::vector<uint8_t> PictureWith(Camera* camera, const Effect& effect, const std::string& name) {
        Container* owner = camera->owner;
        Tv::Component::ContainerComponent* added = effect.make();
        owner->AddComponent(added);
        std::vector<uint8_t> picture = Picture(name + "-" + effect.name);
        for (int i = 0; i < owner->GetComponentCount(); ++i)
            if (owner->GetComponent(i) == added) {
                owner->RemoveComponentAt(i);
                break;
            }
        return picture;
    }
    // Marks the pixels within radius (a square) of a marked one.
    static std::vector<bool> Grown(const std::vector<bool>& marked, int radius) {
        std::vector<bool> across(marked.size(), false), grown(marked.size(), false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int d = -radius; d <= radius && !across[y * kWidth + x]; ++d)
                    across[y * kWidth + x] = x + d >= 0 && x + d < kWidth && marked[y * kWidth + x + d];
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int d = -radius; d <= radius && !grown[y * kWidth + x]; ++d)
                    grown[y * kWidth + x] = y + d >= 0 && y + d < kHeight && across[(y + d) * kWidth + x];
        return grown;
    }
    // The pixels of box further than radius from every pixel where a picture of `drawn` differs
    // from `alone`: where the camera drew nothing, far from anything it drew.
    std::vector<bool> FarFromDrawing(const std::vector<std::vector<uint8_t>>& drawn,
                                     const std::vector<uint8_t>& alone, const Box& box, int radius) const {
        std::vector<bool> marked(kWidth * kHeight, false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (const std::vector<uint8_t>& picture : drawn)
                    marked[y * kWidth + x] =
                        marked[y * kWidth + x] ||
                        (box.Holds(x, y) && !Near(At(picture, x, y), At(alone, x, y), 1));
        std::vector<bool> far = Grown(marked, radius);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                far[y * kWidth + x] = box.Holds(x, y) && !far[y * kWidth + x];
        return far;
    }
    static int Luma(const std::array<int, 3>& c) { return (299 * c[0] + 587 * c[1] + 114 * c[2]) / 1000; }
    // The darkest luma of the pictures within radius (a square) of each pixel: the lowest of each
    // row's span, then the lowest of those down each column's span.
    std::vector<int> DarkestAround(const std::vector<std::vector<uint8_t>>& pictures, int radius) const {
        std::vector<int> luma(kWidth * kHeight, 255), across(kWidth * kHeight, 255),
            darkest(kWidth * kHeight, 255);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (const std::vector<uint8_t>& picture : pictures)
                    luma[y * kWidth + x] = std::min(luma[y * kWidth + x], Luma(At(picture, x, y)));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int d = std::max(-radius, -x); d <= radius && x + d < kWidth; ++d)
                    across[y * kWidth + x] = std::min(across[y * kWidth + x], luma[y * kWidth + x + d]);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int d = std::max(-radius, -y); d <= radius && y + d < kHeight; ++d)
                    darkest[y * kWidth + x] = std::min(darkest[y * kWidth + x], across[(y + d) * kWidth + x]);
        return darkest;
    }
    // Pixels of `with` darker by more than 8 than every pixel within radius of them in the pictures
    // without the effect (darkest, from DarkestAround): a mix of nearby pixels over the earlier
    // picture is never that; one over black is.
    int DarkerThanAround(const std::vector<uint8_t>& with, const std::vector<int>& darkest) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += Luma(At(with, x, y)) < darkest[y * kWidth + x] - 8 ? 1 : 0;
        return count;
    }
    // The pixel kept as the earlier picture's: the same, or for an effect that spreads light no
    // darker.
    static bool Kept(const std::array<int, 3>& with, const std::array<int, 3>& before, const Effect& effect) {
        if (!SpreadsLight(effect))
            return Near(with, before, 2);
        return with[0] + 2 >= before[0] && with[1] + 2 >= before[1] && with[2] + 2 >= before[2];
    }
    // The picture with RenderPBR off: an effect's scene pass is the forward one in both renderers.
    std::vector<uint8_t> ForwardPicture(const std::string& name) {
        SetPbr(false);
        std::vector<uint8_t> picture = Picture(name + "-forward-look");
        SetPbr(Pbr());
        return picture;
    }
    const bool savedPbr = Tv::Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.pbr ? "Pbr" : "Forward") +
           (info.param.layout ? std::string("_") + info.param.layout->name : "");
}

class CameraViewportTableTest : public CameraSharedWindowFrameTest {};

// Outside the later camera's viewport the picture is the main camera's alone, byte for byte; inside
// it the later camera draws (its back colour) and its effect changes what it drew.
TEST_P(CameraViewportTableTest, ALaterCameraWithOrWithoutAnEffectLeavesTheRestOfTheWindowAlone) {
    {
        const Layout& layout = *GetParam().layout;
        BuildScene(layout.mainCentre, layout.mainSize);
        const std::vector<uint8_t> alone = Picture(std::string(layout.name) + "-alone");
        ASSERT_EQ(size_t(kWidth * kHeight * 4), alone.size());
        // The main camera's own picture has boxes and back colour outside the later viewport.
        const int outside =
            kWidth * kHeight - (layout.second.x1 - layout.second.x0) * (layout.second.y1 - layout.second.y0);
        EXPECT_GT(Differing(alone, std::vector<uint8_t>(alone.size(), 0), layout.second, false, 8),
                  outside / 2);

        Camera* second = AddSecondCamera(layout.secondCentre, layout.secondSize);
        const std::vector<uint8_t> plain = Picture(std::string(layout.name) + "-plain");
        EXPECT_EQ(0, Differing(plain, alone, layout.second, false, 1)) << "pixels outside the later viewport";
        // The later camera's back colour fills its corner, a few pixels in from the edges.
        EXPECT_TRUE(Near(Bytes(kSecondBack), At(plain, layout.second.x0 + 3, layout.second.y0 + 3), 3));
        EXPECT_GT(Differing(plain, alone, layout.second, true, 8), 0) << "the later camera drew nothing";
        // An effect's scene pass is the forward one, also with RenderPBR on: its picture without the
        // effect is the forward renderer's.
        SetPbr(false);
        const std::vector<uint8_t> forwardLook = Picture(std::string(layout.name) + "-forward-look");
        SetPbr(Pbr());

        for (const Effect& effect : kEffects) {
            SCOPED_TRACE(effect.name);
            const std::vector<uint8_t> with = PictureWith(second, effect, layout.name);
            EXPECT_EQ(0, Differing(with, alone, layout.second, false, 1))
                << "pixels outside the later viewport";
            EXPECT_GT(Differing(with, forwardLook, layout.second, true, 4), 20)
                << "pixels the effect changed";
            // Not the cleared window nor the main camera's picture in the viewport: the later view.
            EXPECT_GT(Differing(with, alone, layout.second, true, 8), layout.second.x1 - layout.second.x0);
            if (std::string(effect.name) == "ColorFilter") {
                const std::array<int, 3> back = Bytes(kSecondBack);
                EXPECT_TRUE(Near({255 - back[0], 255 - back[1], 255 - back[2]},
                                 At(with, layout.second.x0 + 3, layout.second.y0 + 3), 3))
                    << "the inverted back colour";
            }
        }

        // Without a background but clearing its colour, the later camera shows its back colour
        // where it draws nothing, and only in its rectangle; with an effect too.
        second->property.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
        second->property.clearColor.value = true;
        const std::vector<uint8_t> cleared = Picture(std::string(layout.name) + "-clear");
        EXPECT_EQ(0, Differing(cleared, alone, layout.second, false, 1)) << "pixels the colour clear reached";
        EXPECT_TRUE(Near(Bytes(kSecondBack), At(cleared, layout.second.x0 + 3, layout.second.y0 + 3), 3));
        int backShown = 0, backKept = 0;
        for (int y = layout.second.y0; y < layout.second.y1; ++y)
            for (int x = layout.second.x0; x < layout.second.x1; ++x)
                if (Near(Bytes(kSecondBack), At(plain, x, y), 2)) {
                    ++backShown;
                    backKept += Near(Bytes(kSecondBack), At(cleared, x, y), 3) ? 1 : 0;
                }
        EXPECT_EQ(backShown, backKept) << "pixels of the background the clear did not give";
        for (const Effect& effect : kEffects) {
            SCOPED_TRACE(std::string(effect.name) + " after a colour clear");
            const std::vector<uint8_t> with =
                PictureWith(second, effect, std::string(layout.name) + "-clear");
            EXPECT_EQ(0, Differing(with, alone, layout.second, false, 1))
                << "pixels outside the later viewport";
        }
    }
}

// A later camera without a background that keeps the colour draws its boxes in its rectangle and
// leaves the main camera's picture around them; with an effect the same pixels keep it, and the
// soft edges of a blur lie over that picture, not over black.
TEST_P(CameraViewportTableTest, AnEffectOnACameraWithoutBackgroundKeepsTheEarlierPictureWhereItDrawsNothing) {
    const Layout& layout = *GetParam().layout;
    BuildScene(layout.mainCentre, layout.mainSize);
    const std::vector<uint8_t> alone = Picture(std::string(layout.name) + "-alone");
    Camera* second = AddSecondCamera(layout.secondCentre, layout.secondSize);
    second->property.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
    const std::vector<uint8_t> plain = Picture(std::string(layout.name) + "-nobackground");
    EXPECT_EQ(0, Differing(plain, alone, layout.second, false, 1)) << "pixels outside the later viewport";
    EXPECT_GT(Differing(plain, alone, layout.second, true, 8), 20) << "the later camera drew nothing";
    const std::vector<uint8_t> forwardLook = ForwardPicture(std::string(layout.name) + "-nobackground");
    const std::vector<bool> undrawn = FarFromDrawing({plain, forwardLook}, alone, layout.second, 1);
    const int area = (layout.second.x1 - layout.second.x0) * (layout.second.y1 - layout.second.y0);
    EXPECT_GT(std::count(undrawn.begin(), undrawn.end(), true), area / 8)
        << "undrawn pixels in the later viewport";
    const std::vector<int> darkest = DarkestAround({plain, forwardLook}, kMixRadius);
    for (const Effect& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const std::vector<uint8_t> with =
            PictureWith(second, effect, std::string(layout.name) + "-nobackground");
        const std::vector<bool> far =
            Reach(effect) < 0 ? std::vector<bool>(undrawn.size(), false)
                              : FarFromDrawing({plain, forwardLook}, alone, layout.second, Reach(effect));
        const int open = static_cast<int>(std::count(far.begin(), far.end(), true));
        int changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                changed += far[y * kWidth + x] && !Kept(At(with, x, y), At(alone, x, y), effect) ? 1 : 0;
        EXPECT_EQ(0, changed) << "of " << open << " pixels where the later camera draws nothing";
        EXPECT_EQ(0, Differing(with, alone, layout.second, false, 1)) << "pixels outside the later viewport";
        if (MixesNeighbours(effect)) {
            EXPECT_LE(DarkerThanAround(with, darkest), kStrayDarkPixels)
                << "pixels darker than all around them";
        }
    }
}

// A camera at the main camera's place with no background, keeping the colour and clearing the
// depth, draws the same boxes over themselves: the window is the main camera's picture.
TEST_P(CameraSharedWindowFrameTest, AnOverlayCameraWithoutBackgroundKeepsTheFirstCamerasPicture) {
    BuildScene(Vector2(0, 0), Vector2(2, 2));
    const std::vector<uint8_t> alone = Picture("overlay-alone");
    Camera* overlay = AddCamera(1);
    Tv::Scene::PropertyCamera& p = overlay->property;
    p.backgroundType.value = Tv::Scene::TypeBackgroundType::None;
    p.backColor.value = Color(0, 0, 0, 1);
    p.clearColor.value = false;
    p.clearDepth.value = true;
    const std::vector<uint8_t> both = Picture("overlay-both");
    // Where the main camera shows its back colour, with no box within a pixel, the overlay draws
    // nothing: the picture stays the main camera's there.
    int background = 0, changed = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            bool open = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    open = open && Near(Bytes(kMainBack), At(alone, x + dx, y + dy), 2);
            if (!open)
                continue;
            ++background;
            changed += !Near(At(alone, x, y), At(both, x, y), 1);
        }
    EXPECT_GT(background, kWidth * kHeight / 2);
    EXPECT_EQ(0, changed) << "background pixels the overlay changed, of " << background;

    // With an effect on the overlay: where it draws nothing, far from what it draws, the picture
    // is the main camera's; a mix of nearby pixels is nowhere darker than they are.
    std::vector<bool> boxes(kWidth * kHeight, false);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            boxes[y * kWidth + x] = !Near(Bytes(kMainBack), At(alone, x, y), 2);
    const std::vector<uint8_t> forwardLook = ForwardPicture("overlay");
    const std::vector<int> darkest = DarkestAround({alone, forwardLook}, kMixRadius);
    for (const Effect& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const std::vector<uint8_t> with = PictureWith(overlay, effect, "overlay");
        // The depth of field's spread is checked by the darkest pixel near it alone.
        const std::vector<bool> nearBoxes =
            Reach(effect) < 0 ? std::vector<bool>(boxes.size(), true) : Grown(boxes, Reach(effect));
        const int open = static_cast<int>(std::count(nearBoxes.begin(), nearBoxes.end(), false));
        EXPECT_GT(open, Reach(effect) < 0 ? -1 : kWidth * kHeight / 4);
        int kept = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                kept += !nearBoxes[y * kWidth + x] && Kept(At(with, x, y), At(alone, x, y), effect) ? 1 : 0;
        EXPECT_EQ(open, kept) << "pixels far from the boxes that show the main camera's picture";
        if (MixesNeighbours(effect)) {
            EXPECT_LE(DarkerThanAround(with, darkest), kStrayDarkPixels)
                << "pixels darker than all around them";
        } else {
            EXPECT_GT(Differing(with, alone, Box{0, 0, 0, 0}, false, 8), 100) << "the filtered boxes";
        }
    }
}

// A later camera whose viewport size is negative has an empty viewport: with or without an effect,
// clearing its colour or not, the window is the main camera's picture.
TEST_P(CameraSharedWindowFrameTest, ACameraWithANegativeViewportSizeDrawsNothing) {
    BuildScene(Vector2(0, 0), Vector2(2, 2));
    const std::vector<uint8_t> alone = Picture("negative-alone");
    Camera* second = AddSecondCamera(Vector2(0.5f, 0.5f), Vector2(-0.8f, -0.8f));
    const Box none{0, 0, 0, 0};
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clearing its colour" : "keeping the colour");
        second->property.clearColor.value = clear;
        EXPECT_EQ(0, Differing(Picture("negative"), alone, none, false, 1)) << "pixels the camera drew";
        for (const Effect& effect : kEffects) {
            SCOPED_TRACE(effect.name);
            EXPECT_EQ(0, Differing(PictureWith(second, effect, "negative"), alone, none, false, 1))
                << "pixels the camera drew";
        }
    }
}

// A later camera whose rectangle shows one even colour (a far grey wall) keeps that colour up to
// its edges under a blur, a depth of field or a bloom: the passes read nothing beyond it.
TEST_P(CameraViewportTableTest, ABlurredCameraKeepsItsEdgesAsWithoutTheEffect) {
    // The effects' passes and their scene pass are the same under RenderPBR 1; there the deferred
    // main picture of the wall takes the software rasteriser minutes a frame.
    if (Pbr())
        GTEST_SKIP() << "the effect's passes are the forward renderer's, checked there";
    const Layout& layout = *GetParam().layout;
    BuildScene(layout.mainCentre, layout.mainSize);
    Camera* second = AddSecondCamera(layout.secondCentre, layout.secondSize);
    // Past the boxes, a wall facing the sun, beyond the depth of field's far plane: out of focus.
    WorldTest::GroupOf(second->owner)
        ->LookAt(WorldTest::Vector3(0, 0, 40), WorldTest::Vector3(0, 0, 100), WorldTest::Vector3(0, 1, 0));
    AddCube(0, 0, 100, 400, 400, 1, Color(0.5f, 0.5f, 0.5f, 1));
    // The effects' scene pass is the forward one, also under RenderPBR 1.
    const std::vector<uint8_t> plain = ForwardPicture(std::string(layout.name) + "-edge");
    const Box& r = layout.second;
    const std::array<int, 3> inner = At(plain, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
    EXPECT_GT(inner[0], 20) << "the wall";
    // The band within 3 pixels of the rectangle's edges is one colour.
    const auto inBand = [&r](int x, int y) {
        return r.Holds(x, y) && (x < r.x0 + 3 || x >= r.x1 - 3 || y < r.y0 + 3 || y >= r.y1 - 3);
    };
    int band = 0, even = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (inBand(x, y)) {
                ++band;
                even += Near(inner, At(plain, x, y), 3) ? 1 : 0;
            }
    EXPECT_EQ(band, even) << "the rectangle's edge is not one colour";
    for (int i = 0; i < 3; ++i) {  // Blur, Bloom, DepthOfField
        const Effect& effect = kEffects[i];
        SCOPED_TRACE(effect.name);
        const std::vector<uint8_t> with = PictureWith(second, effect, std::string(layout.name) + "-edge");
        int changed = 0;
        std::string first;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (inBand(x, y) && !Near(At(plain, x, y), At(with, x, y), 6) && changed++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) +
                            "): " + std::to_string(At(with, x, y)[0]) + " instead of " +
                            std::to_string(At(plain, x, y)[0]);
        EXPECT_EQ(0, changed) << "pixels of the edge band, of " << band << "; the first at " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CameraViewportTableTest,
                         ::testing::Values(Case{false, &kLayouts[0]}, Case{false, &kLayouts[1]},
                                           Case{false, &kLayouts[2]}, Case{true, &kLayouts[0]},
                                           Case{true, &kLayouts[1]}, Case{true, &kLayouts[2]}),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Renderers, CameraSharedWindowFrameTest,
                         ::testing::Values(Case{false, nullptr}, Case{true, nullptr}), CaseName);

// With RenderPBR on, a camera with a post effect is drawn by the effect's own scene pass, the
// forward one: its picture is the forward picture (different only along the edges the
// anti-aliasing smooths), not the deferred one. The guide and the README say so.
class PostEffectUnderPbrTest : public CameraSharedWindowFrameTest {};

TEST_P(PostEffectUnderPbrTest, ACameraWithAnEffectKeepsTheForwardLookAndTheDocsSaySo) {
    Camera* main = BuildScene(Vector2(0, 0), Vector2(2, 2));
    const std::vector<uint8_t> deferred = Picture("pbr-plain");
    SetPbr(false);
    const std::vector<uint8_t> forward = Picture("pbr-forward-look");
    SetPbr(true);
    main->owner->AddComponent(new Tv::Renderer::AntiAliasing);
    const std::vector<uint8_t> antiAliased = Picture("pbr-antialiasing");
    const Box none{0, 0, 0, 0};
    const int edges = Differing(antiAliased, forward, none, false, 8);
    const int fromDeferred = Differing(antiAliased, deferred, none, false, 8);
    EXPECT_LT(edges, kWidth * kHeight / 20) << "the anti-aliased picture is the forward one but for edges";
    EXPECT_GT(fromDeferred, 4 * edges + 200) << "the deferred look is not the effect's";

    auto text = [](const char* file) {
        std::ifstream in(std::string(VL_SOURCE_DIR) + "/" + file);
        std::stringstream all;
        all << in.rdbuf();
        std::string s = all.str();
        for (char& c : s)
            if (c == '\n')
                c = ' ';
        return s;
    };
    const std::string guide = text("docs/guide.md");
    const std::string readme = text("README.md");
    EXPECT_NE(std::string::npos,
              guide.find("a camera with a post effect is drawn by the effect's own forward "
                         "scene pass, not through the deferred renderer"))
        << "the guide's post-effect section";
    EXPECT_EQ(std::string::npos, guide.find("every camera also renders through the deferred renderer"));
    EXPECT_NE(std::string::npos, readme.find("a camera with a post effect is drawn forward"))
        << "the README's RenderPBR line";
}

INSTANTIATE_TEST_SUITE_P(Pbr, PostEffectUnderPbrTest, ::testing::Values(Case{true, nullptr}), CaseName);

}  // namespace CameraSharedWindowFrameTest
