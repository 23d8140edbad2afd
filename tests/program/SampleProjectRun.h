#pragma once
// The sample project made by its tool in a scratch folder, its Spin.py replaced by a set-up script
// of the test's own, run for three frames as a user runs it; and what the tests read from the
// frames it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Resource/ConfigFile.h"
#include "app/FrameCapture.h"
#include "foundation/Path.h"
#include "support/FramePng.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace SampleProjectRun {

// A part of a frame, in pixels: [left, right) x [top, bottom).
struct Area {
    int left, top, right, bottom;
};

// The share of the area's pixels that the test holds true.
template <typename Test>
double Share(const Tovra::Tool::CapturedFrame& frame, const Area& area, Test test) {
    int hits = 0, all = 0;
    for (int y = area.top; y < std::min(area.bottom, frame.height); ++y) {
        for (int x = area.left; x < std::min(area.right, frame.width); ++x) {
            hits += test(frame.Pixel(x, y)) ? 1 : 0;
            ++all;
        }
    }
    return all > 0 ? double(hits) / all : 0.0;
}

// Pixels of the area whose colour channels differ between the two frames by more than 6 levels in
// all; -1 when the frames' sizes differ.
inline int DifferingPixels(const Tovra::Tool::CapturedFrame& a, const Tovra::Tool::CapturedFrame& b,
                           const Area& area) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    int differing = 0;
    for (int y = area.top; y < std::min(area.bottom, a.height); ++y) {
        for (int x = area.left; x < std::min(area.right, a.width); ++x) {
            int sum = 0;
            for (int c = 0; c < 3; ++c)
                sum += std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]);
            differing += sum > 6 ? 1 : 0;
        }
    }
    return differing;
}

class SampleProjectRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
            GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run");
        const TestSupport::Outcome sample =
            TestSupport::RunTool(TestSupport::BuiltTool("vistaleaf-make-sample"), {project}, scratch / "run");
        ASSERT_EQ(0, sample.status) << sample.log;
    }

    // The sample's Spin.py replaced by a class Spin whose OnCreate runs body (its lines indented
    // by eight spaces; empty: it does nothing, and the sample's cube stands still).
    void WriteSetUp(const std::string& body) {
        const std::string script =
            "class Spin:\n"
            "    def FieldCheck(self):\n"
            "        return {}\n"
            "    def OnCreate(self, id):\n" +
            (body.empty() ? std::string("        pass\n") : body) + "    def Update(self):\n        pass\n" +
            ProgramScene::kIdleReactions;
        std::ofstream(project + "/Scripts/Spin.py", std::ios::binary | std::ios::trunc) << script;
    }

    // Runs the sample for three frames, under RenderPBR 1 when asked; the third frame in frame.
    TestSupport::Outcome Capture(const std::string& name, bool renderPBR, Tovra::Tool::CapturedFrame& frame) {
        const std::string run = scratch / name;
        std::filesystem::create_directories(run + "/docs/quillmere");
        Tovra::Resource::ConfigFile config;
        config.GetConfig().renderPBR.value = renderPBR;
        EXPECT_TRUE(config.SaveToPath(Tovra::FileIO::Path((run + "/docs/quillmere/Engine.Config").c_str())));
        const TestSupport::Outcome outcome =
            TestSupport::RunProgram(TestSupport::BuiltProgram(), run, project, "Scenes/demo.fsf",
                                    {"VISTALEAF_FRAMES=3", "VISTALEAF_CAPTURE=" + run + "/frames"});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_TRUE(TestSupport::ReadFramePng(run + "/frames/frame-003.png", &frame)) << name;
        return outcome;
    }

    TestSupport::ScratchFolder scratch;
    const std::string project = scratch / "project";
};

}  // namespace SampleProjectRun
