/*
 * Checks the process-wide list of container creators: the order of groups and of the records
 * inside them, what a repeated name does, and that the plain container's creator attaches a child
 * to the parent it is given. The tests share one list and never empty it, so each starts by
 * calling RegisterStartupCreators, which fills it once, and records added by one test stay for the
 * next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/ContainerSetList.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Has the same body as MakeOther; the twin test tells the two apart by address alone, so they must
// stay separate functions.
Container* MakeNothing(Container*) {
    return nullptr;
}
Container* MakeOther(Container*) {
    return nullptr;
}

// The list keeps duplicates, so a second fill would give Light six records and break the exact
// counts below.
void RegisterStartupCreators() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RegisterTestClasses();
    // Supplies the "Container" record that the table below lacks, which brings NoGroup to three.
    Container::RegisterCreator();
    ContainerSetList& list = ContainerSetList::Instance();
    const struct {
        const char* name;
        const char* group;
    } creators[] = {{"Camera", "NoGroup"},       {"DirectionalLight", "Light"},
                    {"SpotLight", "Light"},      {"PointLight", "Light"},
                    {"Fbx", "NoGroup"},          {"Sphere", "3D Object"},
                    {"Cylinder", "3D Object"},   {"Cube", "3D Object"},
                    {"EGuiTexture", "etc"},      {"EGuiButton", "etc"},
                    {"EGuiLabel", "etc"},        {"EGuiSlider", "etc"},
                    {"EFxParticleSystem", "etc"}};
    for (const auto& c : creators) {
        list.AddCreator(InternString(c.name), &MakeNothing, InternString(c.group));
    }
}

std::vector<std::string> GroupNames() {
    std::vector<std::string> names;
    ContainerSetGroupTable* groups = ContainerSetList::Instance().GetGroups();
    for (int i = 0; i < groups->GetCount(); ++i)
        names.push_back((*groups)[i]->groupName.GetText());
    return names;
}

// A negative index means there is no such group and becomes null.
ContainerSetCreatorTable* Group(const char* name) {
    ContainerSetGroupTable* groups = ContainerSetList::Instance().GetGroups();
    const int index = groups->IndexOf(name);
    return index < 0 ? nullptr : (*groups)[index]->creators;
}

}  // namespace

TEST(CreatorTest, GroupsAreOrderedByByteOrder) {
    RegisterStartupCreators();
    // Byte order puts digits before capitals and capitals before small letters, so "etc" comes
    // last; an order that ignored case would put it second.
    const std::vector<std::string> expected = {"3D Object", "Light", "NoGroup", "etc"};
    std::vector<std::string> names = GroupNames();
    // Other tests may add groups of their own; the four standard ones keep this order.
    std::vector<std::string> standard;
    for (const auto& n : names)
        if (n == "3D Object" || n == "Light" || n == "NoGroup" || n == "etc")
            standard.push_back(n);
    EXPECT_EQ(standard, expected);
}

TEST(CreatorTest, CreatorsAreOrderedByDisplayNameInTheirGroup) {
    RegisterStartupCreators();
    ContainerSetCreatorTable* lights = Group("Light");
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->GetCount(), 3);
    EXPECT_STREQ((*lights)[0]->displayName.GetText(), "DirectionalLight");
    EXPECT_STREQ((*lights)[1]->displayName.GetText(), "PointLight");
    EXPECT_STREQ((*lights)[2]->displayName.GetText(), "SpotLight");
    ContainerSetCreatorTable* noGroup = Group("NoGroup");
    ASSERT_NE(noGroup, nullptr);
    ASSERT_EQ(noGroup->GetCount(), 3);
    EXPECT_STREQ((*noGroup)[0]->displayName.GetText(), "Camera");
    EXPECT_STREQ((*noGroup)[1]->displayName.GetText(), "Container");
    EXPECT_STREQ((*noGroup)[2]->displayName.GetText(), "Fbx");
}

TEST(CreatorTest, SecondCreatorUnderTheSameNameIsKept) {
    RegisterStartupCreators();
    ContainerSetList& list = ContainerSetList::Instance();
    const InternString group("Twin Group");
    // The expected indexes need a group that starts empty, so no other test may use this name. B
    // lands at 0, then A goes in front of it, also at 0.
    EXPECT_EQ(list.AddCreator(InternString("B"), &MakeNothing, group), 0);
    EXPECT_EQ(list.AddCreator(InternString("A"), &MakeNothing, group), 0);
    // The same name again goes in front of the equal record the search met.
    EXPECT_EQ(list.AddCreator(InternString("B"), &MakeOther, group), 1);
    ContainerSetCreatorTable* twins = Group("Twin Group");
    ASSERT_EQ(twins->GetCount(), 3);
    // The order is now A, new B, old B: the later record took index 1 and pushed the earlier one
    // to 2.
    EXPECT_EQ((*twins)[1]->creator, &MakeOther);
    EXPECT_EQ((*twins)[2]->creator, &MakeNothing);
}

TEST(CreatorTest, PlainContainerCreatorMakesALoadedChild) {
    RegisterStartupCreators();
    ContainerSetCreatorTable* noGroup = Group("NoGroup");
    ContainerCreator create = nullptr;
    for (int i = 0; i < noGroup->GetCount(); ++i)
        if (std::string((*noGroup)[i]->displayName.GetText()) == "Container")
            create = (*noGroup)[i]->creator;
    // Stays null if no record matched, and calling it would then crash.
    ASSERT_NE(create, nullptr);
    std::unique_ptr<Container> root(NewRoot());
    Container* child = create(root.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetParentContainer(), root.get());
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_STREQ(child->GetName().GetText(), "container");
}
