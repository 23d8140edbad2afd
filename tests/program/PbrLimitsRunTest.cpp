// What a user meets under RenderPBR 1 in the sample project, seen in the frames, and said in the
// README's limits and the guide: only the first directional light of global range lights the
// scene (the sample's point light lights nothing), and no material blends (a shape with an
// Opacity below 1, half-transparent in the forward renderer, is drawn opaque).
#include <gtest/gtest.h>

#include <string>

#include "SampleProjectRun.h"

namespace PbrLimitsRun {

using SampleProjectRun::Area;
using SampleProjectRun::DifferingPixels;

constexpr Area kWholeFrame{0, 0, 1 << 30, 1 << 30};
// The middle of the red ball the script puts in front of the sample's blue sphere.
constexpr Area kBallMiddle{611, 280, 651, 320};

// A red ball of radius 1 in front of the sample's sphere, of the opacity given.
std::string Ball(const char* opacity) {
    return std::string(
               "        ball = EngineContainer.AddNewChild(GetWorldContainer().UID)\n"
               "        group = EngineContainer.AddNewComponent(ball, 'TransformGroup')\n"
               "        ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '0,1.5,-4')\n"
               "        shape = ComponentBase(EngineContainer.AddNewComponent(ball, 'Sphere'))\n"
               "        shape.SetProperty('Sphere', -1, 'Radius', 0, 1.0)\n"
               "        shape.SetProperty('Material', -1, 'DiffuseColor', 0, '0.9,0.1,0.1,1')\n"
               "        shape.SetProperty('Material', -1, 'Opacity', 0, ") +
           opacity + ")\n";
}

const char kLampOff[] =
    "        lamp = GetWorldContainer().FindByName('Lamp').UID\n"
    "        ComponentBase(lamp).SetProperty('Instance', -1, 'Enabled', 0, False)\n";

std::string Text(const char* file) {
    std::string text = TestSupport::ReadAll(std::string(VL_SOURCE_DIR) + "/" + file);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

class PbrLimitsRunTest : public SampleProjectRun::SampleProjectRunTest {
protected:
    // The third frame of the sample with the set-up script's body, under the renderer given.
    Tovra::Tool::CapturedFrame Frame(const std::string& name, const std::string& body, bool renderPBR) {
        WriteSetUp(body);
        Tovra::Tool::CapturedFrame frame;
        Capture(name + (renderPBR ? "-pbr" : "-forward"), renderPBR, frame);
        return frame;
    }
};

TEST_F(PbrLimitsRunTest, ThePointLightAndOpacityActOnlyInTheForwardRendererAndTheDocsSaySo) {
    struct Renderer {
        bool pbr;
        bool lampLights;  // switching the sample's point light off changes the picture
        bool blends;      // a ball of Opacity 0.35 shows what is behind it
    };
    for (const Renderer r : {Renderer{false, true, true}, Renderer{true, false, false}}) {
        SCOPED_TRACE(r.pbr ? "RenderPBR 1" : "forward");
        const Tovra::Tool::CapturedFrame plain = Frame("plain", "", r.pbr);
        const int lamp = DifferingPixels(plain, Frame("lamp-off", kLampOff, r.pbr), kWholeFrame);
        // 406,602 forward when this was written; under RenderPBR 1 not one.
        if (r.lampLights)
            EXPECT_GT(lamp, 100000);
        else
            EXPECT_EQ(0, lamp);
        const Tovra::Tool::CapturedFrame solid = Frame("solid", Ball("1.0"), r.pbr);
        const Tovra::Tool::CapturedFrame glass = Frame("glass", Ball("0.35"), r.pbr);
        const int seeThrough = DifferingPixels(solid, glass, kBallMiddle);
        if (r.blends)
            EXPECT_EQ(40 * 40, seeThrough) << "the sphere behind shows through the ball";
        else
            EXPECT_EQ(0, DifferingPixels(solid, glass, kWholeFrame)) << "drawn opaque";
    }

    const std::string readme = Text("README.md");
    const std::string guide = Text("docs/guide.md");
    for (const char* line :
         {"Under RenderPBR 1 no material blends: a shape with an `Opacity` below 1, half-transparent in the "
          "forward renderer, is drawn opaque",
          "Under RenderPBR 1 only the scene's first directional light with a global range lights it: the "
          "sample's point light, and any spot or point light, light nothing.",
          "Under RenderPBR 1 particles show as opaque squares."}) {
        EXPECT_NE(std::string::npos, readme.find(line)) << "the README's limits: " << line;
    }
    for (const char* line : {"The deferred renderer lights the scene with its first directional light of "
                             "global range (`LightType` Directional, `LightRange` Global) only",
                             "Particles show as opaque squares, and no material blends",
                             "A shape is made half-transparent by its `'Material'` group's `Opacity`",
                             "The alpha of its `DiffuseColor` does not make it see-through.",
                             "Cameras of equal `RenderOrder` are drawn the later made first",
                             "but not the World clock's speed (`TimerSetSpeed`)",
                             "A sound keeps playing when its object is switched off"}) {
        EXPECT_NE(std::string::npos, guide.find(line)) << "the guide: " << line;
    }
}

}  // namespace PbrLimitsRun
