/*
 * Checks that equal texts are interned to one shared pointer, so that handles can be compared
 * without comparing characters, and that the pool stays sorted. It also checks the table of
 * predefined engine names: its order, its distinct entries, and that it is ready before the static
 * objects of this module copy from it. Those copies are made before main and examined in the last
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "foundation/EngineNames.h"
#include "foundation/InternString.h"
#include "foundation/StringInterningPool.h"

using Tovra::BasicType::InternString;
using Tovra::BasicType::String;
using Tovra::BasicType::StringInterningPool;
namespace Names = Tovra::EngineNames;

namespace {
// Module statics of another module: copied and interned during static initialisation.
const InternString copiedBeforeMain = Names::Scene;
// Scene and Addressing sit at indices 0 and 653 of the name table, so the two copies probe both
// ends of that range during static initialisation.
const InternString lastCopiedBeforeMain = Names::Addressing;
// Interned here from plain text, yet it must end up with the same pointer as the predefined name.
const InternString moduleCamera("Camera");
}  // namespace

TEST(InternStringTest, EmptyAndNullInternToNull) {
    EXPECT_EQ(StringInterningPool::Instance()->Intern(""), nullptr);
    EXPECT_EQ(StringInterningPool::Instance()->Intern(nullptr), nullptr);
    EXPECT_EQ(InternString(""), InternString());
    EXPECT_EQ(InternString(static_cast<const char*>(nullptr)), InternString());
    EXPECT_STREQ(InternString().GetText(), "");
    EXPECT_TRUE(InternString("").IsEmpty());
}

TEST(InternStringTest, EqualTextsShareOnePointerAndPrefixesDiffer) {
    InternString a("intern-test-Color");
    InternString b("intern-test-Color");
    InternString longer("intern-test-ColorFilter");
    EXPECT_EQ(a.GetPooled(), b.GetPooled());
    EXPECT_NE(a, longer);
    EXPECT_NE(InternString("enabled"), InternString("Enabled"));

    InternString assigned;
    assigned.AssignString(String("intern-test-Color"));
    EXPECT_EQ(assigned, a);
    InternString copy(a);
    copy.Assign(longer);
    EXPECT_EQ(copy, longer);
}

TEST(InternStringTest, PoolKeepsRecordsInByteOrder) {
    // These handles are temporaries and are gone at the end of their statements, but the lookup at
    // the end of the test still expects the record in the pool.
    InternString("intern-order-b");
    InternString("intern-order-a");
    InternString("Intern-order-Z");
    StringInterningPool* pool = StringInterningPool::Instance();
    for (int i = 1; i < pool->GetCount(); ++i) {
        ASSERT_LT(std::strcmp((*pool)[i - 1]->text.GetText(), (*pool)[i]->text.GetText()), 0) << i;
    }
    EXPECT_GE(pool->IndexOf("intern-order-a"), 0);
}

TEST(EngineNamesTest, TableHoldsDistinctNamesInDeclarationOrder) {
    // The 654 names of the original table come first; later subsystems append their own.
    ASSERT_GE(Names::EngineNameCount, 654);
    // Two names with the same text would share one pooled pointer, which would make the set
    // smaller than the table.
    std::set<const char*> pointers;
    for (const InternString* name : Names::EngineNameTable) {
        ASSERT_NE(name->GetPooled(), nullptr);
        pointers.insert(name->GetPooled());
    }
    EXPECT_EQ(pointers.size(), static_cast<size_t>(Names::EngineNameCount));

    const char* head[] = {"Scene", "Reserved", "LayerName", "Cube", "Ocean", "TransformGroup"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(Names::EngineNameTable[i]->GetText(), head[i]);
    EXPECT_STREQ(Names::EngineNameTable[653]->GetText(), "Addressing");
    // Brackets, slashes and a leading digit cannot appear in a C++ identifier, so these texts
    // differ from their variables' names.
    EXPECT_STREQ(Names::MatrixPalette_0.GetText(), "MatrixPalette[0]");
    EXPECT_STREQ(Names::frame_sec.GetText(), "frame/sec");
    EXPECT_STREQ(Names::_2DScreen.GetText(), "2DScreen");
    EXPECT_NE(Names::enabled, InternString("Enabled"));
}

TEST(EngineNamesTest, BuiltBeforeOtherModulesStaticsAndSharedWithModuleConstants) {
    EXPECT_EQ(copiedBeforeMain, Names::Scene);
    // Needed beside the comparison above, which would also pass if both handles were empty.
    EXPECT_FALSE(copiedBeforeMain.IsEmpty());
    EXPECT_EQ(lastCopiedBeforeMain, Names::Addressing);
    EXPECT_FALSE(lastCopiedBeforeMain.IsEmpty());
    EXPECT_EQ(moduleCamera, Names::Camera);
    EXPECT_EQ(InternString("ColorFilter"), Names::ColorFilter);
}
