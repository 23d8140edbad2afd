// The button states the GUI reads per updated frame, fed by the window's mouse messages between
// the frames, as the program's frame loop orders them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Sources/GuiGlobals.h"

using namespace Tovra;
namespace Globals = Tovra::Gui::EGuiGlobals;

namespace {

// A mouse message between two updates: "down", "up", "double" (a second down) or "move".
struct GuiMessage {
    std::string kind;
    int button;
};

struct ButtonStateCase {
    const char* name;
    // The messages before each updated frame.
    std::vector<std::vector<GuiMessage>> messagesBeforeFrame;
    // The state of each button (left, right) that the World update of each frame sees.
    std::vector<std::vector<int>> statesSeen;
};

void Deliver(const GuiMessage& m) {
    Globals::SetPointerPosition(10, 20);
    if (m.kind == "down" || m.kind == "double") {
        Globals::MouseButtonDown(m.button);
    } else if (m.kind == "up") {
        Globals::MouseButtonUp(m.button);
    }
}

class GuiGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override { Globals::Reset(); }
};

}  // namespace

TEST_F(GuiGlobalsTest, ButtonStatesPerFrameFollowTheMessagesBetweenUpdates) {
    const ButtonStateCase cases[] = {
        {"click between two updates", {{{"down", 0}, {"up", 0}}, {}, {}}, {{3, 0}, {-1, 0}, {0, 0}}},
        {"press, release a later update",
         {{{"down", 0}}, {}, {}, {{"up", 0}}, {}},
         {{1, 0}, {2, 0}, {2, 0}, {-1, 0}, {0, 0}}},
        // The second press of a double click waits until the first click's release is shown.
        {"double click after a pending 3",
         {{{"down", 0}, {"up", 0}, {"double", 0}, {"up", 0}}, {}, {}, {}, {}},
         {{3, 0}, {-1, 0}, {3, 0}, {-1, 0}, {0, 0}}},
        {"three clicks between two updates",
         {{{"down", 0}, {"up", 0}, {"down", 0}, {"up", 0}, {"down", 0}, {"up", 0}}, {}, {}, {}, {}, {}, {}},
         {{3, 0}, {-1, 0}, {3, 0}, {-1, 0}, {3, 0}, {-1, 0}, {0, 0}}},
        {"press and release and a new press between two updates",
         {{{"down", 0}}, {{"up", 0}, {"down", 0}}, {}, {{"up", 0}}, {}},
         {{1, 0}, {-1, 0}, {1, 0}, {-1, 0}, {0, 0}}},
        // The right button's click is shown with the left's; the left's second press waits.
        {"clicks of two buttons between two updates",
         {{{"down", 0}, {"up", 0}, {"down", 1}, {"up", 1}, {"down", 0}}, {}, {}, {}},
         {{3, 3}, {-1, -1}, {1, 0}, {2, 0}}},
        {"a move changes no state", {{{"down", 0}}, {{"move", 0}}, {{"move", 0}}}, {{1, 0}, {2, 0}, {2, 0}}},
        // Each button has its own press frame: the left press was earlier, so its release is a
        // release, not a click, although the right button went down in this frame.
        {"left released in the frame the right goes down",
         {{{"down", 0}}, {}, {{"down", 1}, {"up", 0}}, {}},
         {{1, 0}, {2, 0}, {-1, 1}, {0, 2}}},
        {"middle button has its own state", {{{"down", 2}}, {{"up", 2}}}, {{0, 0}, {0, 0}}},
    };
    for (const ButtonStateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::Reset();
        ASSERT_EQ(c.messagesBeforeFrame.size(), c.statesSeen.size());
        for (size_t frame = 0; frame < c.statesSeen.size(); ++frame) {
            for (const GuiMessage& m : c.messagesBeforeFrame[frame]) {
                Deliver(m);
            }
            Globals::AdvanceFrame();
            // The World's update reads the states here.
            EXPECT_EQ(Globals::GetMouseButtonState(0), c.statesSeen[frame][0]) << "frame " << frame;
            EXPECT_EQ(Globals::GetMouseButtonState(1), c.statesSeen[frame][1]) << "frame " << frame;
            Globals::AdvanceMouseButtonStates();
        }
    }
}

TEST_F(GuiGlobalsTest, MiddleButtonClickBetweenUpdatesReadsThreeThenMinusOne) {
    Globals::MouseButtonDown(2);
    Globals::MouseButtonUp(2);
    Globals::AdvanceFrame();
    EXPECT_EQ(Globals::GetMouseButtonState(2), 3);
    EXPECT_EQ(Globals::GetMouseButtonState(0), 0);
    Globals::AdvanceMouseButtonStates();
    Globals::AdvanceFrame();
    EXPECT_EQ(Globals::GetMouseButtonState(2), -1);
}

TEST_F(GuiGlobalsTest, FrameCounterStartsAtMinusOneAndReadsZeroInTheFirstUpdatedFrame) {
    EXPECT_EQ(Globals::GetFrame(), -1);
    Globals::AdvanceFrame();
    EXPECT_EQ(Globals::GetFrame(), 0);
    Globals::AdvanceMouseButtonStates();
    Globals::AdvanceFrame();
    EXPECT_EQ(Globals::GetFrame(), 1);
}

TEST_F(GuiGlobalsTest, PressFrameIsKeptPerButton) {
    Globals::AdvanceFrame();
    Globals::MouseButtonDown(0);
    Globals::AdvanceFrame();
    Globals::AdvanceFrame();
    Globals::MouseButtonDown(1);
    EXPECT_EQ(Globals::GetPressFrame(0), 0);
    EXPECT_EQ(Globals::GetPressFrame(1), 2);
}

TEST_F(GuiGlobalsTest, AMoveChangesOnlyThePointerAndWaitsBehindAPressOfTheComingFrame) {
    Globals::SetPointerPosition(5, 6);
    EXPECT_EQ(Globals::GetPointerPosition().x, 5.0f) << "a move alone is taken at once";
    Globals::MouseButtonDown(0);
    Globals::SetPointerPosition(33, 44);
    // The coming frame shows the press where it happened; the move follows in the next frame.
    EXPECT_EQ(Globals::GetPointerPosition().x, 5.0f);
    EXPECT_EQ(Globals::GetPointerPosition().y, 6.0f);
    EXPECT_EQ(Globals::GetMouseButtonState(0), 1);
    EXPECT_EQ(Globals::GetMouseButtonState(1), 0);
    Globals::AdvanceFrame();
    Globals::AdvanceMouseButtonStates();
    EXPECT_EQ(Globals::GetPointerPosition().x, 33.0f);
    EXPECT_EQ(Globals::GetPointerPosition().y, 44.0f);
    EXPECT_EQ(Globals::GetMouseButtonState(0), 2);
    EXPECT_EQ(Globals::GetMouseButtonState(1), 0);
}

// Clicks at two places and a move away, all between two updates: each press and release is shown
// where it was made, in order, and the pointer ends where it was moved.
TEST_F(GuiGlobalsTest, EachWaitingPressAndReleaseIsShownWhereItWasMade) {
    const int clicks[][2] = {{10, 20}, {50, 60}};
    for (const auto& at : clicks) {
        Globals::SetPointerPosition(at[0], at[1]);
        Globals::MouseButtonDown(0);
        Globals::SetPointerPosition(at[0] + 1, at[1]);
        Globals::MouseButtonUp(0);
    }
    Globals::SetPointerPosition(90, 90);
    struct Seen {
        int state;
        float x, y;
    };
    const Seen expected[] = {{1, 10, 20}, {-1, 11, 20}, {1, 50, 60}, {-1, 51, 60}, {0, 90, 90}};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        SCOPED_TRACE(frame);
        Globals::AdvanceFrame();
        EXPECT_EQ(Globals::GetMouseButtonState(0), expected[frame].state);
        EXPECT_EQ(Globals::GetPointerPosition().x, expected[frame].x);
        EXPECT_EQ(Globals::GetPointerPosition().y, expected[frame].y);
        Globals::AdvanceMouseButtonStates();
    }
}

TEST_F(GuiGlobalsTest, ButtonOutsideTheThreeIsIgnored) {
    for (int button : {-1, 3, 1000}) {
        Globals::MouseButtonDown(button);
        Globals::MouseButtonUp(button);
        EXPECT_EQ(Globals::GetMouseButtonState(button), 0);
    }
    for (int button = 0; button < 3; ++button) {
        EXPECT_EQ(Globals::GetMouseButtonState(button), 0);
    }
}

TEST_F(GuiGlobalsTest, RollOverClearsTheWheelDeltaAndNoWorldReadsTimeZero) {
    Globals::AdvanceMouseButtonStates();
    EXPECT_EQ(Globals::GetWheelDelta(), 0);
    EXPECT_EQ(Globals::GetWorld(), nullptr);
    EXPECT_EQ(Globals::GetMainView(), nullptr);
    EXPECT_EQ(Globals::GetTime(), 0.0);
}
