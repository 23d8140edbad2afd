/*
 * Exercises the registry that maps type names to factory functions. Fake factories log their calls
 * in factoryCalls and return a FakeObject disguised as a component; CreateObject then hands that
 * pointer to the created hook, which counts the call. The registry is a single shared instance and
 * the fixture resets only the log and the hook, so each test registers type names of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RuntimeContext.h"

using Tovra::BasicType::InternString;
using Tovra::Component::ComponentBase;
using namespace Tovra::RuntimeClass;

namespace {

// Stands in for a component: the registry only passes the pointer on to the created hook.
struct FakeObject {
    std::string made;
    int createdCalls = 0;
};

// Records which factories ran and in what order; SetUp empties it before each test.
std::vector<std::string> factoryCalls;

// The cast only changes the pointer's type, so nothing may use the result as a real component.
// AsFake must turn it back before a field is read or the object is deleted.
ComponentBase* AsComponent(FakeObject* o) {
    return reinterpret_cast<ComponentBase*>(o);
}
FakeObject* AsFake(ComponentBase* o) {
    return reinterpret_cast<FakeObject*>(o);
}

ComponentBase* MakeFirst() {
    factoryCalls.push_back("first");
    return AsComponent(new FakeObject{"first"});
}
ComponentBase* MakeSecond() {
    factoryCalls.push_back("second");
    return AsComponent(new FakeObject{"second"});
}
ComponentBase* MakeNothing() {
    factoryCalls.push_back("nothing");
    return nullptr;
}
bool NoKind(InternString) {
    return false;
}
// Writes through the pointer, so the hook must only be run for an object one of these factories
// made, not for a null result.
void CountCreated(ComponentBase* o) {
    ++AsFake(o)->createdCalls;
}

class RuntimeContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        factoryCalls.clear();
        // The hook is global to the process. The one replaced is kept so that TearDown can put it
        // back for whatever runs next.
        previousHook = RuntimeContext::SetCreatedHook(&CountCreated);
    }
    void TearDown() override { RuntimeContext::SetCreatedHook(previousHook); }
    CreatedHook previousHook = nullptr;
};

}  // namespace

TEST_F(RuntimeContextTest, FirstRegistrationWins) {
    RuntimeContext* registry = RuntimeContext::Instance();
    registry->RegisterConstructor("RegTestCamera", &MakeFirst, &NoKind, "etc");
    // The second registration differs in both factory and category, so the checks below show that
    // neither of them replaces the first.
    registry->RegisterConstructor("RegTestCamera", &MakeSecond, &NoKind, "Object");
    ComponentBase* made = registry->CreateObject("RegTestCamera");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(AsFake(made)->made, "first");
    EXPECT_EQ(AsFake(made)->createdCalls, 1);  // OnCreated once, after the factory
    EXPECT_EQ(factoryCalls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(registry->GetTable()->Find("RegTestCamera")->category, InternString("etc"));
    delete AsFake(made);
}

TEST_F(RuntimeContextTest, UnknownNullOrFailedCreationGivesNull) {
    RuntimeContext* registry = RuntimeContext::Instance();
    registry->RegisterConstructor("RegTestFails", &MakeNothing, &NoKind, "etc");
    EXPECT_EQ(registry->CreateObject("RegTestNeverRegistered"), nullptr);
    EXPECT_EQ(registry->CreateObject(InternString()), nullptr);
    // Neither an unknown name nor an empty one may reach a factory; the failing factory is called
    // only afterwards, so the log is still empty here.
    EXPECT_TRUE(factoryCalls.empty());
    EXPECT_EQ(registry->CreateObject("RegTestFails"), nullptr);
    EXPECT_EQ(factoryCalls, (std::vector<std::string>{"nothing"}));
}

TEST_F(RuntimeContextTest, TableIsInByteOrder) {
    RuntimeContext* registry = RuntimeContext::Instance();
    for (const char* name : {"RT_World", "RT_Camera", "RT_Bloom", "RT_EGuiRoot", "RT_EFxParticleSystem",
                             "RT_FbxNodeBase", "RT_Fbx"}) {
        registry->RegisterConstructor(name, &MakeFirst, &NoKind, "etc");
    }
    RuntimeConstrunctorTable* table = registry->GetTable();
    auto position = [&](const char* name) { return table->IndexOf(name); };
    // Only relative positions are compared, since the shared table may hold other names in
    // between. 'F' comes before 'G', so RT_EFxParticleSystem precedes RT_EGuiRoot, and a name
    // precedes longer names that begin with it.
    EXPECT_LT(position("RT_Bloom"), position("RT_Camera"));
    EXPECT_LT(position("RT_Camera"), position("RT_World"));
    EXPECT_LT(position("RT_EFxParticleSystem"), position("RT_EGuiRoot"));
    EXPECT_LT(position("RT_Fbx"), position("RT_FbxNodeBase"));

    RuntimeContructorRecord* record = nullptr;
    int index = -1;
    EXPECT_FALSE(table->Find("RT_Zzz", record, index));
    EXPECT_TRUE(table->Find("RT_Camera", record, index));
    EXPECT_EQ(index, position("RT_Camera"));
}
