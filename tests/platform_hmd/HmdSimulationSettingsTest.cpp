// The simulated headset's settings from environment variables: what each one sets, and values
// that cannot be used, which change nothing and say so in one line each.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/hmd/HmdSimulation.h"
#include "platform/hmd/HmdSimulationSettings.h"

using namespace Tovra;

namespace {

// The outcome of one Apply call. The settings and the report lines stay together, so a test can
// check that they agree.
struct Applied {
    Hmd::Simulation simulation;
    std::vector<std::string> problems;
};

// Applies the variables to a copy of the shared simulation that was reset just before, so no case
// sees what an earlier one set. The map stands in for the environment: the lookup answers null for
// a name that is not in it, which is a different case from a name whose value is an empty string.
Applied Apply(const std::map<std::string, std::string>& variables) {
    Applied applied;
    Hmd::ResetSimulation();
    applied.simulation = Hmd::GetSimulation();
    Hmd::ApplySimulationSettings(
        [&variables](const char* name) {
            auto found = variables.find(name);
            // The pointer leads into the map's own string, so it holds for as long as the map is
            // unchanged, which covers the whole call.
            return found == variables.end() ? static_cast<const char*>(nullptr) : found->second.c_str();
        },
        applied.simulation, applied.problems);
    return applied;
}

// The turn of a quaternion applied to a vector (the headset's right-handed axes).
Hmd::Vector3f Turned(const Hmd::Quatf& q, float x, float y, float z) {
    // v + 2w(q x v) + 2 q x (q x v)
    const float cx = q.y * z - q.z * y, cy = q.z * x - q.x * z, cz = q.x * y - q.y * x;
    // The second cross product, q x c. The formula holds for unit quaternions only. For yaw 90, q
    // is (0, 0.707, 0) with w 0.707: the vector (0, 0, -1) gives cx = -0.707 and dz = 0.5, so x =
    // 2 * 0.707 * -0.707 = -1 and z = -1 + 2 * 0.5 = 0.
    const float dx = q.y * cz - q.z * cy, dy = q.z * cx - q.x * cz, dz = q.x * cy - q.y * cx;
    return {x + 2 * (q.w * cx + dx), y + 2 * (q.w * cy + dy), z + 2 * (q.w * cz + dz)};
}

TEST(HmdSimulationSettingsTest, EachVariableSetsItsPartOfTheHeadset) {
    struct SettingCase {
        std::map<std::string, std::string> variables;
        std::function<void(const Hmd::Simulation&)> check;
    };
    const SettingCase cases[] = {
        {{{"VISTALEAF_HMD_HEAD", "1, 1.6,-2.5"}},
         [](const Hmd::Simulation& s) {
             EXPECT_EQ(1.0f, s.tracking.headPose.position.x);
             EXPECT_EQ(1.6f, s.tracking.headPose.position.y);
             EXPECT_EQ(-2.5f, s.tracking.headPose.position.z);
         }},
        // Yaw 90: the view axis (-z ahead) turns to the left (-x).
        {{{"VISTALEAF_HMD_TURN", "90,0,0"}},
         [](const Hmd::Simulation& s) {
             const Hmd::Vector3f ahead = Turned(s.tracking.headPose.orientation, 0, 0, -1);
             EXPECT_NEAR(-1.0f, ahead.x, 1e-5f);
             EXPECT_NEAR(0.0f, ahead.z, 1e-5f);
         }},
        // Pitch 30: looking up by 30 degrees.
        {{{"VISTALEAF_HMD_TURN", "0,30,0"}},
         [](const Hmd::Simulation& s) {
             const Hmd::Vector3f ahead = Turned(s.tracking.headPose.orientation, 0, 0, -1);
             // The height of a unit vector raised by 30 degrees is sin 30 = 0.5.
             EXPECT_NEAR(0.5f, ahead.y, 1e-5f);
         }},
        {{{"VISTALEAF_HMD_PRESS", "A, Y,RightTrigger,LeftGrip"}},
         [](const Hmd::Simulation& s) {
             // A and Y give one bit each, 0x001 and 0x200 together. The exact comparison also
             // shows that the trigger and the grip add no button bits.
             EXPECT_EQ(0x201u, s.input.buttons);
             // Index 0 is the left hand and 1 the right. A pressed trigger or grip must fill both
             // the plain value and the one without dead zone.
             EXPECT_EQ(1.0f, s.input.indexTrigger[1]);
             EXPECT_EQ(1.0f, s.input.indexTriggerNoDeadzone[1]);
             EXPECT_EQ(0.0f, s.input.indexTrigger[0]);
             EXPECT_EQ(1.0f, s.input.handTrigger[0]);
             EXPECT_EQ(1.0f, s.input.handTriggerNoDeadzone[0]);
         }},
        {{{"VISTALEAF_HMD", "missing"}}, [](const Hmd::Simulation& s) { EXPECT_FALSE(s.headsetConnected); }},
        {{{"VISTALEAF_HMD", "no-runtime"}},
         [](const Hmd::Simulation& s) { EXPECT_FALSE(s.runtimeAvailable); }},
        {{{"VISTALEAF_HMD", "lost"}},
         [](const Hmd::Simulation& s) {
             // Has to stop the check here when the list is empty, because front() on an empty
             // vector is undefined.
             ASSERT_EQ(1u, s.submitResults.size());
             EXPECT_EQ(Hmd::Results::DisplayLost, s.submitResults.front());
             EXPECT_TRUE(s.headsetConnected);
         }},
        {{{"VISTALEAF_HMD", "present"}},
         [](const Hmd::Simulation& s) {
             EXPECT_TRUE(s.headsetConnected);
             EXPECT_TRUE(s.runtimeAvailable);
             EXPECT_TRUE(s.submitResults.empty());
         }},
    };
    for (const SettingCase& c : cases) {
        const Applied applied = Apply(c.variables);
        // The value is printed on failure because several cases share a variable name.
        EXPECT_TRUE(applied.problems.empty()) << c.variables.begin()->second;
        c.check(applied.simulation);
    }
    Hmd::ResetSimulation();
}

TEST(HmdSimulationSettingsTest, UnusableValuesChangeNothingAndAreReportedOnceEach) {
    // At 300 characters, a report that repeated the whole value could not stay below the 200
    // checked further down.
    const std::string longValue(300, '1');
    const std::map<std::string, std::string> bad[] = {
        {{"VISTALEAF_HMD_HEAD", "1,2"}},     {{"VISTALEAF_HMD_HEAD", "1,2,3,4"}},
        {{"VISTALEAF_HMD_HEAD", "1,nan,3"}}, {{"VISTALEAF_HMD_HEAD", "1,2,5000"}},
        {{"VISTALEAF_HMD_HEAD", "x,y,z"}},   {{"VISTALEAF_HMD_HEAD", ""}},
        {{"VISTALEAF_HMD_HEAD", longValue}}, {{"VISTALEAF_HMD_TURN", "90,inf,0"}},
        {{"VISTALEAF_HMD_PRESS", "A,Jump"}}, {{"VISTALEAF_HMD_PRESS", "A,,B"}},
        {{"VISTALEAF_HMD", "gone"}},
    };
    // No variables at all, so this is the plain reset state that each unusable value has to leave
    // in place.
    const Hmd::Simulation defaults = Apply({}).simulation;
    for (const auto& variables : bad) {
        const Applied applied = Apply(variables);
        const std::string& name = variables.begin()->first;
        // Ends the test if there is no report, since the next checks read the first one.
        ASSERT_EQ(1u, applied.problems.size()) << name << "=" << variables.begin()->second;
        // Position 0 means that the report begins with this text, not merely that it contains it.
        EXPECT_EQ(0u, applied.problems[0].find("The simulated headset ignores " + name + "="))
            << applied.problems[0];
        EXPECT_LT(applied.problems[0].size(), 200u) << "a long value is cut in the report";
        const Hmd::Simulation& s = applied.simulation;
        // A position taken over in part would show here: "1,nan,3" must not leave z at 3.
        EXPECT_EQ(0.0f, s.tracking.headPose.position.z) << name;
        EXPECT_EQ(defaults.tracking.headPose.orientation.w, s.tracking.headPose.orientation.w) << name;
        // In "A,Jump" the valid name comes first, so a button set before the whole list was
        // checked would be seen here.
        EXPECT_EQ(0u, s.input.buttons) << "a list with one unknown name presses nothing";
        EXPECT_TRUE(s.headsetConnected && s.runtimeAvailable && s.submitResults.empty()) << name;
    }
    Hmd::ResetSimulation();
}

}  // namespace
