// The program's frame (ToolCenter::Update, rendered offscreen) on the sample scene after a set-up
// script added 10,000 objects, each with a TransformGroup and a ScriptComponent running an empty
// class: the World steps every script and the camera walks the grown tree. The time goes to memory
// more than to instructions: the walks over the tree (RecordSubtreeInputs, GetComponentBySlot,
// SumSubtree, CollectNode) read every object, so the way the heap laid the objects out shows. When
// a script component or a transform group is allocated at another size, the objects a script adds
// no longer lie one after the other, and those walks took 1.6 to 2.2 times their samples a frame.
// Run from the repository root (enginedata/ and samples/). Against another build, in one run:
//   scripts/bench-ratios --rounds 5 app_scripted_objects_bench /OTHER/BUILD/bench/app_scripted_objects_bench
// Five interleaved rounds on two cores at load 13-19, median [lowest, highest]: commit 8e95f40
// 99.6 ms [66.7, 102.4]; with joining sides of four pointers 122.9 ms [98.6, 138.2]; this build
// 100.6 ms [65.4, 102.7]. Three rounds at load 6-7: 8e95f40 68.1 ms [58.9, 87.6], this build 63.8 ms
// [63.5, 104.7]. With the World's lists kept in the order their members were made, three rounds at
// load 39-51 (the machine's other work stretched every frame): commit 935289d 538.1 ms [472.0, 733.3],
// this build 562.7 ms [524.9, 740.1]; three more at load 11-23: 935289d 164.9 ms [121.8, 179.2], this
// build 159.7 ms [137.0, 186.3].
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchScratch.h"
#include "BenchSetUpObject.h"
#include "BenchScriptText.h"
#include "Component/Container.h"
#include "app/ToolCenter.h"
#include "app/VistaleafApp.h"

namespace {

using Tovra::Tool::CVistaleafApp;
using Tovra::Tool::ToolCenter;

// The set-up script adds the objects in its OnCreate, as a script that builds a grid does.
std::string SetUpScript(int64_t objects) {
    return Tovra::Bench::SetUpLoopHead("Many", objects) +
           "            group = EngineContainer.AddNewComponent(child, 'TransformGroup')\n"
           "            ComponentBase(group).SetProperty('Transform', -1, 'Position', 0, '%d,0,%d' % (i % "
           "100, i // 100))\n" +
           Tovra::Bench::kEmptyScriptRows + "    def Update(self):\n        pass\n";
}

// A copy of the sample with the two scripts; answers the project folder.
std::string WriteProject(int64_t objects) {
    const std::filesystem::path project =
        Tovra::Bench::CopySampleWithEmptyScript("Demo-" + std::to_string(objects));
    std::ofstream(project / "Scripts/Many.py", std::ios::binary) << SetUpScript(objects);
    return project.string();
}

void BM_ScriptedObjectsFrame(benchmark::State& state) {
    const int64_t objects = state.range(0);
    CVistaleafApp app;
    ToolCenter& center = ToolCenter::Instance();
    if (!Tovra::Bench::StartOnProject(app, WriteProject(objects))) {
        state.SkipWithError("the program did not start");
    } else if (!Tovra::Bench::AddSetUpObject(center.GetWorldRenderer(0)->GetRoot(),
                                             "$project/Scripts/Many.py")) {
        state.SkipWithError("no set-up script");
    } else {
        // The set-up script's OnCreate, then every added script's own.
        for (int i = 0; i < 3; ++i)
            Tovra::Bench::DrawFrame(center);
        const int children = center.GetWorldRenderer(0)->GetRoot()->GetChildCount();
        if (children < objects)
            state.SkipWithError("the set-up script did not add its objects");
        for (auto _ : state)
            Tovra::Bench::DrawFrame(center);
        state.counters["objects"] = static_cast<double>(objects);
    }
    app.ExitInstance();
    center.DestroyViews();
}
BENCHMARK(BM_ScriptedObjectsFrame)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
