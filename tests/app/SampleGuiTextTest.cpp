// The sample's GUI text is readable in the program's first window: the capital that starts the
// button's caption is at least 14 pixels high in the frame.
#include <gtest/gtest.h>

#include "SampleFrameChecks.h"
#include "SampleGuiRun.h"
#include "app/FrameCapture.h"

TEST(SampleGuiTextTest, TheButtonCaptionsCapitalIsAtLeast14PixelsHighInTheFirstWindow) {
    AppTest::SampleGuiRun sample;
    ASSERT_TRUE(sample.Start());
    Tovra::Tool::CapturedFrame frame;
    ASSERT_TRUE(sample.Capture(&frame));
    const AppTest::PixelBox face = AppTest::FindSampleButtonFace(frame);
    ASSERT_GT(face.pixels, 2000) << "the button is drawn";
    const int capital = AppTest::FirstGlyphHeight(frame, face);
    EXPECT_GE(capital, 14) << "the caption's C in a face " << face.Width() << " x " << face.Height();
    // One glyph of a one-line caption, not the face's edge.
    EXPECT_LT(capital, face.Height() * 2 / 3);
}
