// The World's passes over its script and update lists while members join, leave or are deleted
// during the pass: each member there when the pass began and still there when its turn comes is
// stepped once, one that joined is stepped from the next pass on, one deleted is never touched.
// The lists are ordered by address, so the members of each case are ranked by their addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Scene/AnimatableComponent.h"
#include "Scene/ScriptStepMember.h"
#include "WorldTestSupport.h"

using namespace Tovra;
using namespace WorldTest;

namespace {

class StepActor : public Scene::ScriptStepActor {
public:
    bool IsActive() override { return true; }
    void OnCreate(uint32_t, uint32_t) override {}
    void Update() override { step(); }
    std::function<void()> step;
};

// A script member of its own making: its actor's Update is the step.
class ScriptProbe : public Scene::ScriptStepMember {
public:
    ScriptProbe() : member(this) {}
    Scene::ScriptStepActor* GetActor() override { return &actor; }
    uint64_t GetOwnerContainerId() override { return 0; }
    void Join(World& world) { member.Join(&world.scriptMembers); }
    static void Pass(World& world) { world.StepScripts(); }
    void OnStep(std::function<void()> step) { actor.step = std::move(step); }

    StepActor actor;
    Scene::ScriptMember member;
};

class UpdateProbe : public Scene::AnimatableComponent {
public:
    bool Update() override {
        step();
        return true;
    }
    void Join(World& world) { updateMember.Join(&world.updateMembers); }
    static void Pass(World& world) { world.Update(); }
    void OnStep(std::function<void()> step) { this->step = std::move(step); }

    std::function<void()> step;
};

// What one member (by rank) does in the first pass: join others or delete them (itself included).
struct PassCase {
    const char* name;
    std::vector<int> members;  // in the list before the first pass
    int actor;
    bool deletes;  // false: joins the targets
    std::vector<int> targets;
    std::vector<int> firstPass;  // ranks stepped, in order
    std::vector<int> secondPass;
};

const PassCase kCases[] = {
    {"joins one at a lower address", {1, 2}, 1, false, {0}, {1, 2}, {0, 1, 2}},
    {"joins one at a higher address", {1, 2}, 1, false, {3}, {1, 2}, {1, 2, 3}},
    {"joins one below and one above", {1, 2}, 2, false, {0, 3}, {1, 2}, {0, 1, 2, 3}},
    {"deletes itself", {0, 1, 2, 3}, 1, true, {1}, {0, 1, 2, 3}, {0, 2, 3}},
    {"deletes one already stepped", {0, 1, 2, 3}, 1, true, {0}, {0, 1, 2, 3}, {1, 2, 3}},
    {"deletes the next one", {0, 1, 2, 3}, 1, true, {2}, {0, 1, 3}, {0, 1, 3}},
    {"deletes itself and ones on both sides", {0, 1, 2, 3}, 2, true, {0, 2, 3}, {0, 1, 2}, {1}},
};

template <class Probe>
void RunPassCases() {
    for (const PassCase& c : kCases) {
        SCOPED_TRACE(c.name);
        WorldScene scene;
        std::vector<std::unique_ptr<Probe>> probes;
        for (int i = 0; i < 4; ++i)
            probes.emplace_back(new Probe);
        // Rank by address: the lists keep that order.
        std::sort(probes.begin(), probes.end(),
                  [](const std::unique_ptr<Probe>& a, const std::unique_ptr<Probe>& b) {
                      return std::less<Probe*>()(a.get(), b.get());
                  });
        std::vector<int> stepped;
        bool acted = false;
        for (int rank = 0; rank < 4; ++rank) {
            probes[rank]->OnStep([&, rank] {
                stepped.push_back(rank);
                if (rank != c.actor || acted)
                    return;
                acted = true;
                // The running probe may delete itself, and this function with it: from here on only
                // what sits outside it is used.
                std::vector<std::unique_ptr<Probe>>& all = probes;
                const PassCase& row = c;
                World& world = *scene.world;
                for (int target : row.targets) {
                    if (row.deletes)
                        all[target].reset();
                    else
                        all[target]->Join(world);
                }
            });
        }
        for (int rank : c.members)
            probes[rank]->Join(*scene.world);

        Probe::Pass(*scene.world);
        EXPECT_EQ(stepped, c.firstPass);
        stepped.clear();
        Probe::Pass(*scene.world);
        EXPECT_EQ(stepped, c.secondPass);
    }
}

TEST(WorldMemberPassTest, ScriptMembersJoiningOrDeletedDuringTheStepAreSteppedOnceFromTheNextStep) {
    RunPassCases<ScriptProbe>();
}

TEST(WorldMemberPassTest, UpdateMembersJoiningOrDeletedDuringTheUpdateAreUpdatedOnceFromTheNextUpdate) {
    RunPassCases<UpdateProbe>();
}

// A member that leaves and joins again during the pass waits for the next one: it is not stepped
// twice, whether it had been stepped already or not.
TEST(WorldMemberPassTest, AMemberThatLeavesAndRejoinsInOneStepWaitsForTheNext) {
    for (const int leaver : {0, 2}) {
        SCOPED_TRACE(leaver);
        WorldScene scene;
        std::vector<std::unique_ptr<ScriptProbe>> probes;
        for (int i = 0; i < 3; ++i)
            probes.emplace_back(new ScriptProbe);
        std::sort(probes.begin(), probes.end(),
                  [](const std::unique_ptr<ScriptProbe>& a, const std::unique_ptr<ScriptProbe>& b) {
                      return std::less<ScriptProbe*>()(a.get(), b.get());
                  });
        std::vector<int> stepped;
        bool acted = false;
        for (int rank = 0; rank < 3; ++rank) {
            probes[rank]->OnStep([&, rank] {
                stepped.push_back(rank);
                if (rank == 1 && !acted) {
                    acted = true;
                    probes[leaver]->member.Leave();
                    probes[leaver]->Join(*scene.world);
                }
            });
            probes[rank]->Join(*scene.world);
        }
        scene.world->StepScripts();
        EXPECT_EQ(stepped, leaver == 0 ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 1}));
        stepped.clear();
        scene.world->StepScripts();
        EXPECT_EQ(stepped, (std::vector<int>{0, 1, 2}));
    }
}

}  // namespace
