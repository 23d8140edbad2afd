/*
 * Dumps a small tree of a root, one component and one child to text, and checks that each line
 * appears at the indentation of its level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/SceneDump.h"
#include "SceneTestSupport.h"

using namespace SceneTest;

TEST(SceneDumpTest, PrintsContainersComponentsAndValuesIndented) {
    std::unique_ptr<Container> root(NewRoot());
    root->Rename("scene");
    auto* values = static_cast<ValueComponent*>(root->CreateComponent(ValueComponent::ClassName()));
    values->values.number.value = 9;
    AddNamedChild(root.get(), "child");
    std::string text;
    DumpContainerTree(*root, text);
    // Searching backwards from position 0 matches only at the very start, so the root's line must
    // come first and unindented.
    EXPECT_EQ(text.rfind("Container \"scene\" id=", 0), 0u) << text;
    EXPECT_NE(text.find("\n  Instance.Name = scene\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  ValueComponent id="), std::string::npos) << text;
    // The leading line break fixes the exact indent: two spaces per level, so four for a
    // component's values.
    EXPECT_NE(text.find("\n    TestValues.Number = 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    ContainerComponent.Enabled = true\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  Container \"child\" id="), std::string::npos) << text;
    EXPECT_NE(text.find("\n    Instance.Name = child\n"), std::string::npos) << text;
}
