// The World's passes over its script and update lists while members join, leave or are deleted
// during the pass: each member there when the pass began and still there when its turn comes is
// stepped once (also when it left and joined again meanwhile), one that joined is stepped from the
// next pass on, one deleted is never touched, even when a new member takes its address.
// The lists keep the order in which their members were made: each case makes its members in rank
// order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Scene/AnimatableComponent.h"
#include "Scene/ScriptStepMember.h"
#include "WorldTestSupport.h"
#include "foundation/CreationOrder.h"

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
    uint64_t CreationNumber() const override { return made; }
    const uint64_t made = DataCollection::NextCreationNumber();
    void Join(World& world) { member.Join(&world.scriptMembers); }
    void Leave() { member.Leave(); }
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
    void Leave() { updateMember.Leave(); }
    static void Pass(World& world) { world.Update(); }
    void OnStep(std::function<void()> step) { this->step = std::move(step); }

    std::function<void()> step;
};

// What the acting member does to another (or itself) in the first pass.
enum class Act {
    Join,     // joins the list
    Leave,    // leaves it (switched off)
    Delete,   // is destroyed
    Replace,  // is destroyed, and a new member takes its address and joins
};

// What one member (by rank) does in the first pass, in order.
struct PassCase {
    const char* name;
    std::vector<int> members;  // in the list before the first pass
    int actor;
    std::vector<std::pair<Act, int>> acts;
    std::vector<int> firstPass;  // ranks stepped, in order
    std::vector<int> secondPass;
};

const PassCase kCases[] = {
    {"joins one made before it", {1, 2}, 1, {{Act::Join, 0}}, {1, 2}, {0, 1, 2}},
    {"joins one made after it", {1, 2}, 1, {{Act::Join, 3}}, {1, 2}, {1, 2, 3}},
    {"joins one below and one above", {1, 2}, 2, {{Act::Join, 0}, {Act::Join, 3}}, {1, 2}, {0, 1, 2, 3}},
    {"deletes itself", {0, 1, 2, 3}, 1, {{Act::Delete, 1}}, {0, 1, 2, 3}, {0, 2, 3}},
    {"deletes one already stepped", {0, 1, 2, 3}, 1, {{Act::Delete, 0}}, {0, 1, 2, 3}, {1, 2, 3}},
    {"deletes the next one", {0, 1, 2, 3}, 1, {{Act::Delete, 2}}, {0, 1, 3}, {0, 1, 3}},
    {"deletes itself and ones on both sides",
     {0, 1, 2, 3},
     2,
     {{Act::Delete, 0}, {Act::Delete, 2}, {Act::Delete, 3}},
     {0, 1, 2},
     {1}},
    // Switched off and on again in one step: stepped once, in its turn, whichever side it is on.
    {"switches off and on one already stepped",
     {0, 1, 2},
     1,
     {{Act::Leave, 0}, {Act::Join, 0}},
     {0, 1, 2},
     {0, 1, 2}},
    {"switches off and on the next one",
     {0, 1, 2},
     1,
     {{Act::Leave, 2}, {Act::Join, 2}},
     {0, 1, 2},
     {0, 1, 2}},
    {"switches itself off and on", {0, 1, 2}, 1, {{Act::Leave, 1}, {Act::Join, 1}}, {0, 1, 2}, {0, 1, 2}},
    {"switches off the next one", {0, 1, 2}, 1, {{Act::Leave, 2}}, {0, 1}, {0, 1}},
    // A new member at a destroyed one's address is a newcomer: it waits for the next step.
    {"deletes the next one, a new one joins at its address",
     {0, 1, 2},
     1,
     {{Act::Replace, 2}},
     {0, 1},
     {0, 1, 2}},
    // ... and, made last, it comes after the others.
    {"deletes one already stepped, a new one joins at its address",
     {0, 1, 2},
     1,
     {{Act::Replace, 0}},
     {0, 1, 2},
     {1, 2, 0}},
    {"switches off and deletes the next one, a new one joins at its address",
     {0, 1, 2},
     1,
     {{Act::Leave, 2}, {Act::Replace, 2}},
     {0, 1},
     {0, 1, 2}},
    // One leaves and another joins: the list's count is the same, its members are not.
    {"switches off the next one and joins another",
     {0, 1, 2},
     1,
     {{Act::Leave, 2}, {Act::Join, 3}},
     {0, 1},
     {0, 1, 3}},
    {"deletes the next one and joins another",
     {0, 1, 2},
     1,
     {{Act::Delete, 2}, {Act::Join, 3}},
     {0, 1},
     {0, 1, 3}},
};

template <class Probe>
void RunPassCases() {
    for (const PassCase& c : kCases) {
        SCOPED_TRACE(c.name);
        WorldScene scene;
        std::vector<std::unique_ptr<Probe>> probes;
        for (int i = 0; i < 4; ++i)
            probes.emplace_back(new Probe);
        std::vector<int> stepped;
        bool acted = false;
        const auto record = [&stepped](int rank) { return [&stepped, rank] { stepped.push_back(rank); }; };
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
                const auto& recordOf = record;
                for (const std::pair<Act, int>& act : row.acts) {
                    std::unique_ptr<Probe>& target = all[act.second];
                    switch (act.first) {
                        case Act::Join:
                            target->Join(world);
                            break;
                        case Act::Leave:
                            target->Leave();
                            break;
                        case Act::Delete:
                            target.reset();
                            break;
                        case Act::Replace: {
                            Probe* place = target.release();
                            place->~Probe();
                            target.reset(::new (place) Probe);
                            target->OnStep(recordOf(act.second));
                            target->Join(world);
                            break;
                        }
                    }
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

TEST(WorldMemberPassTest, ScriptMembersJoiningLeavingOrDeletedDuringTheStepAreSteppedOnceFromTheNextStep) {
    RunPassCases<ScriptProbe>();
}

TEST(WorldMemberPassTest,
     UpdateMembersJoiningLeavingOrDeletedDuringTheUpdateAreUpdatedOnceFromTheNextUpdate) {
    RunPassCases<UpdateProbe>();
}

}  // namespace
