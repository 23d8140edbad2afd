/*
 * Runs the sample with an edited script for renderer-parameterised tests: StartCounted picks the
 * renderer, patches a project copy, shrinks the screen and starts the run, and TearDown undoes
 * this in reverse.
 */
#include "SamplePacedRun.h"

#include "platform/win/WindowSystem.h"

using namespace Tovra;

namespace AppTest {

// gtest finds this by argument-dependent lookup, so it must stay in PacedRenderer's namespace.
void PrintTo(const PacedRenderer& renderer, std::ostream* out) {
    *out << renderer.name;
}

// gtest accepts only unique names of letters, digits and underscores here, which binds each row's
// name.
std::string PacedRendererName(const ::testing::TestParamInfo<PacedRenderer>& info) {
    return info.param.name;
}

void SamplePacedTest::TearDown() {
    // The reference sample dangles from here on.
    run.reset();
    Win::ClearScreenOverride();
    choice.reset();
}

bool SamplePacedTest::StartCounted(const char* counters, const char* inUpdate, const char* inMessage) {
    choice = std::make_unique<RendererChoice>(GetParam().pbr);
    const std::string project = run->CopySample([&](std::string* source) {
        source->insert(0, counters);
        return InsertAfter(source, "    def Update(self):\n", inUpdate) &&
               InsertAfter(source, "    def OnMessage(self, name, value, a, b):\n", inMessage);
    });
    if (project.empty()) {
        ADD_FAILURE() << "the sample's Update or OnMessage changed";
        return false;
    }
    const Win::Rect screen{0, 0, 320, 200};
    Win::SetScreenOverride(screen, screen);
    testing::internal::CaptureStdout();
    const bool started = run->Start(project, {u"MAX:1"});
    // Ends the capture even when the start failed, since gtest allows only one stdout capture at a
    // time.
    testing::internal::GetCapturedStdout();
    return started && run->StopFrameTimer() && run->Presents() > 0;
}

}  // namespace AppTest
