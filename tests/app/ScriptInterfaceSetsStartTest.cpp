// A program start fills the script interface sets but never runs the generators, which would write
// interface files next to the program's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "foundation/CallbackSet.h"
#include "foundation/Debugger.h"
#include "script/QXInterface.h"

namespace {

// The property groups of the declaration lists.
constexpr int kListedGroups = 0
#define QX_GROUP(...) +1
#include "script/QXApiLists.inc"
    ;

class ScriptInterfaceSetsStartLog : public Tovra::Debugger::LoggerHandler {
public:
    ScriptInterfaceSetsStartLog() { Tovra::Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~ScriptInterfaceSetsStartLog() override {
        Tovra::Debugger::Debugger::Instance()->RemoveLoggerHandler(this);
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        const std::string text(line);
        if (text.find("QXInterface") != std::string::npos || text.find("Error Write") != std::string::npos ||
            text.find("Source Code Folder") != std::string::npos) {
            generatorLines.push_back(text);
        }
        return true;
    }
    std::vector<std::string> generatorLines;
};

}  // namespace

TEST(ScriptInterfaceSetsStartTest, ProgramStartNeverRunsTheGenerators) {
    ScriptInterfaceSetsStartLog log;
    AppTest::ProgramRun run;
    ASSERT_TRUE(run.Start({}));
    run.Tick();
    // Registered once (this start or an earlier one in the process), never run.
    // At most one generator per property group of the declaration lists.
    EXPECT_LE(Tovra::Script::QXInterface::GeneratorSet().functions.count, kListedGroups);
    EXPECT_TRUE(log.generatorLines.empty());

    // The GUI registration ran the script layer's step: the GUI classes' maps in the module's order.
    namespace QX = Tovra::Script::QXInterface;
    using MapFunction = Tovra::DataCollection::CallbackSet::Function;
    const std::vector<MapFunction> guiMaps = {&QX::MapEGuiProgressBar,   &QX::MapEGuiTexture,
                                              &QX::MapEGuiLabel,         &QX::MapEGuiWidget,
                                              &QX::MapEFxParticleSystem, &QX::MapEGuiButton};
    std::vector<MapFunction> found;
    const Tovra::DataCollection::CallbackSet& maps = QX::MapSet();
    for (int i = 0; i < maps.functions.count; ++i) {
        for (MapFunction f : guiMaps) {
            if (maps.functions[i] == f) {
                found.push_back(f);
            }
        }
    }
    EXPECT_EQ(found, guiMaps);
}
