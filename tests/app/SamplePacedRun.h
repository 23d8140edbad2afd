#pragma once
// The sample driven at a pace a test sets: its script counts what the test asks, the whole of a small
// screen keeps the deferred frames cheap, and the frame timer is stopped, so that each frame is one
// tick and a frame's cost is a number of the test's row, not the machine's pace.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "SampleGuiRun.h"

namespace AppTest {

struct PacedRenderer {
    const char* name;
    bool pbr;
    double frameSeconds;  // what a frame of the row costs
};

void PrintTo(const PacedRenderer& renderer, std::ostream* out);
std::string PacedRendererName(const ::testing::TestParamInfo<PacedRenderer>& info);

class SamplePacedTest : public ::testing::TestWithParam<PacedRenderer> {
protected:
    void TearDown() override;
    // Starts the sample in the row's renderer on a 320 x 200 screen, its Spin.py given counters at
    // the top and the lines after the first lines of Update and OnMessage; the frame timer stopped.
    // False when the script is not as expected or the start fails.
    bool StartCounted(const char* counters, const char* inUpdate, const char* inMessage);

private:
    // The run ends before the screen and the renderer are put back.
    std::unique_ptr<RendererChoice> choice;
    std::unique_ptr<SampleGuiRun> run = std::make_unique<SampleGuiRun>();

protected:
    SampleGuiRun& sample = *run;
};

}  // namespace AppTest
