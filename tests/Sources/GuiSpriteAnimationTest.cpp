// The flip-book of GUI sprite animations on the GUI World's clock, and the saving of its five
// frame paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Resource/Material/MaterialPathTypes.h"
#include "Sources/GuiSpriteAnimation.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"
#include "foundation/SystemTime.h"

namespace {

using namespace Tovra;
using Gui::EGuiSpriteAnimation;
using Gui::EGuiSpriteAnimationPropertyUI;

// A clock that only moves when told to, in milliseconds.
class SpriteClock : public Time::SystemCounter {
public:
    // At 1000 counts per second one count is one millisecond, so ReadCounter and ReadMilliseconds
    // can both return the same number and agree.
    bool QueryFrequency(int64_t& frequency) override {
        frequency = 1000;
        return true;
    }
    int64_t ReadCounter() override { return now; }
    uint32_t ReadMilliseconds() override { return static_cast<uint32_t>(now); }
    // Adding 200 here moves both readings on by 0.2 seconds, and time stands still between such
    // additions.
    int64_t now = 1000;
};

// Saves through an archive into a file in memory and copies the result out. Saving leaves the
// position at the end, so without the Rewind the Read would find nothing. A failed Save is only
// recorded, and whatever was written is still returned.
std::vector<uint8_t> GroupBytes(Component::PropertyGroup& group) {
    FileIO::MemFile memory;
    FileIO::Archive ar(&memory);
    EXPECT_TRUE(group.Save(ar));
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The reverse of GroupBytes: the bytes are written first and the file rewound, so that the archive
// reads from the start. The result of Load goes back to the caller, which can stop its test on it.
bool LoadGroup(Component::PropertyGroup& group, const std::vector<uint8_t>& bytes) {
    FileIO::MemFile memory;
    memory.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    memory.Rewind();
    FileIO::Archive ar(&memory);
    return group.Load(ar);
}

// The alias form keeps the "$project/" prefix, so a result can be compared with the literals the
// tests store. The frame must be 0 to 4.
std::string FrameText(EGuiSpriteAnimation& animation, int frame) {
    return animation.GetAnimationGroup().mainTexture[frame].value.ToAliasText().GetText();
}

// The group as files written before the frames had keys of their own store it: five
// "MainTexture" entries, all under key 0.
class SameKeyFrames : public Component::PropertyGroup {
public:
    // Each property holds a pointer into the frames array, so the array must exist for as long as
    // the properties do.
    SameKeyFrames() {
        name = BasicType::InternString("EGuiSpriteAnimation");
        for (int i = 0; i < 5; ++i) {
            frames[i].FromString(("$project/old" + std::to_string(i) + ".png").c_str());
            AddProperty(new Component::Property("MainTexture", "", "", &frames[i], 0, 0, ""));
        }
    }
    // The destructor body runs before the members are destroyed, so the properties are gone before
    // the frames they point to.
    ~SameKeyFrames() override { RemoveAllProperties(); }
    Resource::TypeTexture frames[5];
};

// Puts the clock behind every system time while it lives.
struct ClockInstall {
    explicit ClockInstall(Time::SystemCounter* counter) { Time::SystemTime::SetCounter(counter); }
    // Unhooks the counter so that no later reading of the system time reaches a clock that has
    // been destroyed.
    ~ClockInstall() { Time::SystemTime::SetCounter(nullptr); }
};

class GuiSpriteAnimationTest : public ::testing::Test {
protected:
    // The framerate is compared with the seconds that have passed, so it acts as the time each
    // frame stays: 0.5 means half a second, not half a frame per second.
    EGuiSpriteAnimation* Playing(float framerate) {
        EGuiSpriteAnimation* animation = gui->AddWidget<EGuiSpriteAnimation>(nullptr);
        animation->GetAnimationGroup().framerate.value = framerate;
        animation->GetAnimationGroup().play.value = true;
        return animation;
    }
    // The updates (1-based) after which the frame index had moved on.
    std::vector<int> ChangesOver(EGuiSpriteAnimation* animation, int updates, int milliseconds) {
        std::vector<int> changes;
        int index = animation->GetFrameIndex();
        for (int update = 1; update <= updates; ++update) {
            // The clock has to move before the update, because the update measures the time since
            // the previous one.
            clock.now += milliseconds;
            gui->Frame();
            // Tested for a difference rather than an increase, so the wrap from frame 4 back to 0
            // counts as a change too.
            if (animation->GetFrameIndex() != index) {
                changes.push_back(update);
                index = animation->GetFrameIndex();
            }
        }
        return changes;
    }

    // The order of these three members matters. They are destroyed in reverse, so the scene goes
    // first, then the installation, and the clock it points to last.
    SpriteClock clock;
    ClockInstall installed{&clock};
    // Made after the clock is installed, so that the World's timer starts on it.
    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui{new GuiWidgetTest::GuiWidgetScene};
};

// With 0.5 and 200 ms the sums are 0.2, 0.4 and 0.6, so the third update changes the frame and
// counting restarts at zero. Were the surplus of 0.1 carried over, the third change would come at
// update 8 instead of 9.
TEST_F(GuiSpriteAnimationTest, FramesChangeOnceMoreThanTheFramerateHasPassed) {
    const struct {
        float framerate;
        int milliseconds;
        std::vector<int> changes;
    } cases[] = {
        {0.5f, 200, {3, 6, 9}},  // 0.6 > 0.5; the surplus is dropped
        {0.5f, 250, {3, 6, 9}},  // 0.5 is not more than 0.5
        {0.0f, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-1.0f, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        EGuiSpriteAnimation* animation = Playing(c.framerate);
        EXPECT_EQ(ChangesOver(animation, 9, c.milliseconds), c.changes)
            << c.framerate << " " << c.milliseconds;
    }
}

TEST_F(GuiSpriteAnimationTest, FramesWrapAfterTheFifthAndWaitWhileNotPlaying) {
    EGuiSpriteAnimation* animation = Playing(0.0f);
    animation->GetAnimationGroup().frameCount.value = 2;  // stored only
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        // Read before the update, so the first entry is the starting frame and the seven entries
        // show six changes.
        shown.push_back(animation->GetFrameIndex());
        clock.now += 10;
        gui->Frame();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));

    // Stopped, the time keeps adding up; switched on, the next update changes the frame.
    EGuiSpriteAnimation* waiting = Playing(0.5f);
    waiting->GetAnimationGroup().play.value = false;
    EXPECT_TRUE(ChangesOver(waiting, 4, 200).empty());
    // Four updates of 0.2 seconds add up to 0.8, well past 0.5, yet no frame changed while play
    // was off.
    EXPECT_NEAR(waiting->GetElapsed(), 0.8f, 1e-5f);
    waiting->GetAnimationGroup().play.value = true;
    EXPECT_EQ(ChangesOver(waiting, 1, 200), (std::vector<int>{1}));
    // The whole 1.0 second is spent on a single change; the half beyond the framerate does not buy
    // a second one.
    EXPECT_EQ(waiting->GetElapsed(), 0.0f);
}

TEST_F(GuiSpriteAnimationTest, ANewFrameTakesItsPathAndAnEmptyOneShowsNothing) {
    EGuiSpriteAnimation* animation = Playing(0.0f);
    animation->GetAnimationGroup().mainTexture[0].FromString("$project/frames/first.png");
    // One update shows the path at the current index, 0, and then moves the index to 1. The second
    // call below therefore shows frame 1, which has no path.
    ChangesOver(animation, 1, 10);
    Component::TypePath expected;
    expected.FromString("$project/frames/first.png");
    EXPECT_STREQ(animation->GetTextureGroup().textureFile.value.GetFullPath().GetText(),
                 expected.value.GetFullPath().GetText());
    ChangesOver(animation, 1, 10);
    EXPECT_TRUE(animation->GetTextureGroup().textureFile.value.IsEmpty() ||
                animation->GetTextureGroup().textureFile.value.GetRelative().GetLength() == 0);
    EXPECT_EQ(animation->GetMainTexture(), nullptr);
}

TEST_F(GuiSpriteAnimationTest, SavedFramesKeepTheirOwnPaths) {
    EGuiSpriteAnimation animation;
    // The gap in the middle shows that an empty path keeps its place: the paths after it must not
    // move up by one.
    const char* const paths[] = {"$project/f0.png", "$project/f1.png", "", "$project/f3.png",
                                 "$project/f4.png"};
    for (int i = 0; i < 5; ++i) {
        animation.GetAnimationGroup().mainTexture[i].FromString(paths[i]);
    }
    const std::vector<uint8_t> bytes = GroupBytes(animation.GetAnimationGroup());
    EGuiSpriteAnimation fresh;
    ASSERT_TRUE(LoadGroup(fresh.GetAnimationGroup(), bytes));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FrameText(fresh, i), FrameText(animation, i)) << "frame " << i;
    }
    // Compared with the literal as well, since the loop above would also pass if both sides were
    // empty.
    EXPECT_EQ(FrameText(fresh, 4), "$project/f4.png");

    // Frames stored all under key 0 land in frame 0, the last one read winning, as they always did.
    SameKeyFrames old;
    EGuiSpriteAnimation reloaded;
    ASSERT_TRUE(LoadGroup(reloaded.GetAnimationGroup(), GroupBytes(old)));
    EXPECT_EQ(FrameText(reloaded, 0), "$project/old4.png");
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(reloaded.GetAnimationGroup().mainTexture[i].value.GetRelative().GetLength() == 0) << i;
    }
}

}  // namespace
