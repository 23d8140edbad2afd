// The interpreter's object arenas come from the C heap: set before it starts, kept while it runs,
// and arenas filled, emptied and filled again go back to the heap they came from.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "script/PythonArenas.h"

using namespace Tovra;
using namespace ScriptTest;
namespace Arenas = Script::PythonArenas;

TEST(PythonArenasTest, TheRunningInterpreterTakesItsArenasFromTheHeap) {
    EnsurePython();
    EXPECT_TRUE(Arenas::UsingHeap());
    // Asked again while it runs: nothing changes.
    EXPECT_TRUE(Arenas::UseHeap());
    EXPECT_TRUE(Arenas::UsingHeap());
}

TEST(PythonArenasTest, ArenasFilledAndEmptiedTwiceKeepTheirObjects) {
    EnsurePython();
    // Some 15 MB of small objects: many arenas made, all emptied and freed, then made again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(
            Script::PythonGlue::RunCode("_arena_objects = [(i, str(i)) for i in range(100000)]\n"
                                        "_arena_sum = sum(t[0] for t in _arena_objects)\n"
                                        "_arena_text = _arena_objects[12345][1]\n"
                                        "del _arena_objects\n"));
        EXPECT_EQ(PyText("_arena_sum"), "4999950000");
        EXPECT_EQ(PyText("_arena_text"), "12345");
    }
    EXPECT_TRUE(Arenas::UsingHeap());
}
