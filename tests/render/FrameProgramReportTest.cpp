// The report levels of the frame programs: the first DrawQuad of a process reports the program's
// constants in full, later ones not; DrawQuadArray keeps its own first. Run in a fresh child
// process, so that nothing else of the test program has drawn a quad before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "ShaderTestSupport.h"
#include "render/RenderFrameBuffer.h"
#include "render/RenderFrameProgramBuffer.h"
#include "render/ShaderSource.h"

namespace FrameProgramReportTest {

class FrameProgramReportTest : public ShaderTest::GpuShaderTest {
protected:
    // The number of full reports each of four draws asked for, as digits: "1010" is right.
    std::string ReportsPerDraw() {
        Tovra::Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        MakeTarget(8);
        Tovra::Renderer::RenderFrameBuffer source;
        source.Begin(4, 4, 0);
        source.End();
        Tovra::Renderer::RenderFrameProgramBuffer program;
        program.BuildProgram("DefaultFrame", "FrameColor");
        ShaderTest::LogCapture log;
        std::string counts;
        auto reports = [&]() {
            int n = 0;
            for (const std::string& line : log.lines)
                n += line.rfind("Report Uniform Parameter", 0) == 0;
            return n;
        };
        Tovra::Renderer::RenderFrameBuffer* const sources[1] = {&source};
        for (int draw = 0; draw < 4; ++draw) {
            const int before = reports();
            if (draw < 2)
                program.DrawQuad(&source);
            else
                program.DrawQuadArray(sources, 1);
            counts += std::to_string(reports() - before);
        }
        return counts;
    }
};

TEST_F(FrameProgramReportTest, TheFirstDrawOfEachKindReportsAtLevelTwoAndTheNextNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child leaves with _exit: its GPU objects need no tidy end, and the leak scan at a normal
    // exit is the parent's business.
    EXPECT_EXIT(
        {
            const std::string counts = ReportsPerDraw();
            if (counts != "1010")
                fprintf(stderr, "reports per draw: %s\n", counts.c_str());
            _exit(counts == "1010" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace FrameProgramReportTest
