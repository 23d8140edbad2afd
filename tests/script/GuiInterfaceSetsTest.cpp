// The GUI's script-interface entries: appended once, in the GUI module's order; the maps bind their
// names in list order (the particle groups and properties in byte order) and log each missing one;
// the generators write their texts in the GUI's folders under their short names.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "LibraryTestSupport.h"
#include "LibraryVariables.h"
#include "foundation/CallbackSet.h"
#include "foundation/Path.h"
#include "script/QXInterface.h"
#include "script/ScriptModule.h"
#include "support/FreshProcess.h"
#include "support/TestFolders.h"

namespace {

namespace QX = Tovra::Script::QXInterface;
using ScriptLibraryTest::LibraryLog;
using ScriptLibraryTest::LibraryProject;
using ScriptLibraryTest::MappedName;
using Tovra::Script::ScriptInterfaceLibrary;
using SetFunction = Tovra::DataCollection::CallbackSet::Function;

// A miss line is this text with the name directly after it, with no space between.
const char kMissLine[] = "QX_INTERFACE_MAP_VAR Failed func=";

// The names of one class of the GUI lists, without the marker.
std::vector<MappedName> NamesOf(const std::string& className) {
    // The list is flat: an entry with a null engine function is a marker named "class:" plus the
    // class, and the entries up to the next marker belong to it. A class that isn't listed gives
    // an empty result.
    std::vector<MappedName> out;
    bool inside = false;
    for (const MappedName& entry : ScriptLibraryTest::GuiClassNames()) {
        if (entry.engine == nullptr) {
            // Set anew at each marker, so the next class's marker also ends the collecting.
            inside = std::string(entry.name) == "class:" + className;
        } else if (inside) {
            out.push_back(entry);
        }
    }
    return out;
}

// The set's functions from index first on.
std::vector<SetFunction> From(const Tovra::DataCollection::CallbackSet& set, int first) {
    // Only entries appended after the given index are wanted, because the sets may already hold
    // others. If nothing was added, the result is empty.
    std::vector<SetFunction> out;
    for (int i = first; i < set.functions.count; ++i) {
        out.push_back(set.functions[i]);
    }
    return out;
}

struct GuiMap {
    const char* className;
    void (*map)();
    // The expected number of names for the class, getters and setters together. The six counts add
    // up to 176, the total used further down.
    size_t names;
};
// The order matters: the test with the partly exporting library runs these maps one after another
// and compares the log with the name list read from top to bottom.
const GuiMap kGuiMaps[] = {
    {"EGuiProgressBar", &QX::MapEGuiProgressBar, 8},
    {"EGuiTexture", &QX::MapEGuiTexture, 6},
    {"EGuiLabel", &QX::MapEGuiLabel, 10},
    {"EGuiWidget", &QX::MapEGuiWidget, 10},
    {"EFxParticleSystem", &QX::MapEFxParticleSystem, 130},
    {"EGuiButton", &QX::MapEGuiButton, 12},
};

}  // namespace

// Once per process: after a test that registered the whole engine the step appends nothing, and
// after this one the engine's registration would append no GUI entries; a fresh start runs it alone.
TEST(GuiInterfaceSetsTest, TheGuiStepAppendsItsGeneratorsAndMapsOnceInTheModulesOrder) {
    TestSupport::InFreshProcess([] {
        Tovra::DataCollection::CallbackSet& maps = QX::MapSet();
        Tovra::DataCollection::CallbackSet& generators = QX::GeneratorSet();
        // The sizes before the step are the starting points for both comparisons, so entries
        // already in the sets don't disturb them.
        const int mapsBefore = maps.functions.count;
        const int generatorsBefore = generators.functions.count;
        Tovra::Script::AppendGuiInterfaceEntries();
        EXPECT_EQ(
            From(maps, mapsBefore),
            (std::vector<SetFunction>{&QX::MapEGuiProgressBar, &QX::MapEGuiTexture, &QX::MapEGuiLabel,
                                      &QX::MapEGuiWidget, &QX::MapEFxParticleSystem, &QX::MapEGuiButton}));
        // Eight generators stand against six maps because the particle system has one per group.
        // Their order is Default, Affector, Emitter, while the names in its map run Affector,
        // Default, Emitter.
        EXPECT_EQ(From(generators, generatorsBefore),
                  (std::vector<SetFunction>{
                      &QX::RunGenerator<&QX::GenerateEGuiProgressBarEGuiProgressBarPropertyUI>,
                      &QX::RunGenerator<&QX::GenerateEGuiTextureEGUITexturePropertyUI>,
                      &QX::RunGenerator<&QX::GenerateEGuiLabelEGuiLabelPropertyUI>,
                      &QX::RunGenerator<&QX::GenerateEGuiWidgetEGuiWidgetPropertyUI>,
                      &QX::RunGenerator<&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyDefault>,
                      &QX::RunGenerator<&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyAffector>,
                      &QX::RunGenerator<&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyEmitter>,
                      &QX::RunGenerator<&QX::GenerateEGuiButtonEGuiButtonPropertyUI>,
                  }));
        // Once per process.
        Tovra::Script::AppendGuiInterfaceEntries();
        EXPECT_EQ(maps.functions.count, mapsBefore + 6);
        EXPECT_EQ(generators.functions.count, generatorsBefore + 8);
    });
}

// Takes each name apart into group, access and property, then checks that the 130 names form 65
// getter and setter pairs in rising order.
TEST(GuiInterfaceSetsTest, TheParticleListKeepsGroupsAndPropertiesInByteOrderGetterFirst) {
    const std::vector<MappedName> names = NamesOf("EFxParticleSystem");
    ASSERT_EQ(names.size(), 130u);
    const std::string prefix = "ENG_CAPI_EFxParticleSystemEFxParticleSystemProperty";
    std::vector<std::pair<std::string, std::string>> keys;  // group, property
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = names[i].name;
        ASSERT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
        // The first underscore after the prefix ends the group. A name ending in
        // "Affector_GetColorFader2Adjust" gives the group "Affector", the access "Get" and the
        // property "ColorFader2Adjust".
        const size_t bar = name.find('_', prefix.size());
        const std::string group = name.substr(prefix.size(), bar - prefix.size());
        const std::string access = name.substr(bar + 1, 3);
        EXPECT_EQ(access, i % 2 == 0 ? "Get" : "Set") << name;
        // Odd places are setters and add no key. The getter before has always stored one, so
        // back() is valid here.
        if (i % 2 == 1) {
            EXPECT_EQ(name.substr(bar + 4), keys.back().second) << "the setter follows its getter";
            continue;
        }
        keys.emplace_back(group, name.substr(bar + 4));
    }
    // Group, then property, compared byte by byte.
    for (size_t i = 1; i < keys.size(); ++i) {
        // A pair compares its group first and its property second. The comparison is strict, so a
        // property listed twice fails as well.
        EXPECT_LT(keys[i - 1], keys[i]) << keys[i - 1].second << " before " << keys[i].second;
    }
    EXPECT_EQ(keys.front(), (std::pair<std::string, std::string>{"Affector", "ColorFader2Adjust"}));
    // In byte order the digit 2 comes before the letter A, so "ColorFader2Adjust" precedes
    // "ColorFaderAdjust". An order that ignores digits or case could turn them round.
    EXPECT_EQ(keys[3], (std::pair<std::string, std::string>{"Affector", "ColorFaderAdjust"}));
    // These fixed places pin where the groups lie: a property added or removed earlier in the list
    // shifts them, and the numbers here have to follow.
    EXPECT_EQ(keys[35], (std::pair<std::string, std::string>{"Default", "BillboardAccurateFacing"}));
    EXPECT_EQ(keys[47], (std::pair<std::string, std::string>{"Emitter", "Angle"}));
    EXPECT_EQ(keys.back(), (std::pair<std::string, std::string>{"Emitter", "VectorUp"}));
}

// Each map is run alone with its own log, so a missing, extra or misplaced line shows up under the
// class it belongs to.
TEST(GuiInterfaceSetsTest, ALibraryExportingNoneGetsOneMissLinePerNameInMapOrder) {
    LibraryProject project("floatonly");
    ASSERT_TRUE(ScriptInterfaceLibrary::Instance().Load(true));
    for (const GuiMap& map : kGuiMaps) {
        SCOPED_TRACE(map.className);
        const std::vector<MappedName> names = NamesOf(map.className);
        ASSERT_EQ(names.size(), map.names);
        std::vector<std::string> expected;
        for (const MappedName& entry : names) {
            expected.push_back(std::string(kMissLine) + entry.name);
        }
        LibraryLog log;
        map.map();
        EXPECT_EQ(log.lines, expected);
    }
    // The particle map runs a second time and logs its 130 lines again, so a miss is reported on
    // each run and not just the first.
    LibraryLog log;
    QX::MapEFxParticleSystem();
    ASSERT_EQ(log.lines.size(), 130u);
    EXPECT_EQ(log.lines[0],
              std::string(kMissLine) +
                  "ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetColorFader2Adjust");
    EXPECT_EQ(log.lines[6],
              std::string(kMissLine) +
                  "ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_GetColorFaderAdjust");
}

// Walks the full name list and sorts it by what the loaded library really exports: an exported
// name must hold the engine's function, and any other must have its miss line.
TEST(GuiInterfaceSetsTest, ALibraryExportingSomeGetsThoseBoundAndOneLinePerMissingName) {
    LibraryProject project("full");
    QX::RegisterCoreEntries();
    ASSERT_TRUE(ScriptInterfaceLibrary::Instance().Load(true));
    // The log starts after loading, so it holds only what the six maps write below.
    LibraryLog log;
    for (const GuiMap& map : kGuiMaps) {
        map.map();
    }
    // RTLD_NOLOAD gives a handle only if the library is already loaded and never loads a second
    // copy. The variables read below are therefore the ones the maps have filled.
    void* handle = dlopen(project.LibraryFile().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    std::vector<std::string> leftOut;
    size_t bound = 0;
    for (const MappedName& entry : ScriptLibraryTest::GuiClassNames()) {
        if (entry.engine == nullptr) {
            continue;
        }
        void* variable = dlsym(handle, entry.name);
        if (variable == nullptr) {
            leftOut.push_back(std::string(kMissLine) + entry.name);
            continue;
        }
        ++bound;
        // The exported symbol is a variable holding a function pointer, and dlsym() gives the
        // variable's address. One dereference yields the function that was bound.
        EXPECT_EQ(*static_cast<void (**)()>(variable), entry.engine) << entry.name;
    }
    // Gives back the reference taken by dlopen() above; the project's own load of the library is
    // separate from it.
    dlclose(handle);
    // 176 is 8 + 6 + 10 + 10 + 130 + 12 over the six classes, less the five names listed below.
    EXPECT_EQ(bound, 176u - 5u);
    EXPECT_EQ(
        leftOut,
        (std::vector<std::string>{
            std::string(kMissLine) + "ENG_CAPI_EGuiLabelEGuiLabelPropertyUI_SetSpacingY",
            std::string(kMissLine) +
                "ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyAffector_SetScaleAdjust",
            std::string(kMissLine) + "ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyDefault_GetSorted",
            std::string(kMissLine) + "ENG_CAPI_EFxParticleSystemEFxParticleSystemPropertyEmitter_SetRate",
            std::string(kMissLine) + "ENG_CAPI_EGuiButtonEGuiButtonPropertyUI_GetHover",
        }));
    // Comparing the whole log also shows that no bound name was reported.
    EXPECT_EQ(log.lines, leftOut);
}

// Runs each generator in a scratch tree and looks for one sample property in the two texts it
// writes, rather than comparing whole files.
TEST(GuiInterfaceSetsTest, TheGeneratorsWriteTheGuiAndParticleTextsUnderTheirShortNames) {
    TestSupport::ScratchFolder tree;
    char current[4096];
    ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
    const std::string previous = current;
    // The folders are made beforehand. The process then works from "work", and the texts are
    // looked for in its sibling folders.
    for (const char* folder : {"work", "EGUI/Sources/Property", "EGUI/Sources/ParticleSystem",
                               "bin/QuorixCompilerRelease/QXLibrary/engine"}) {
        std::filesystem::create_directories(tree.Get() + "/" + folder);
    }
    ASSERT_EQ(chdir((tree.Get() + "/work").c_str()), 0);
    // The source folder is shared state behind a reference. It is reset here and again at the end,
    // so no setting passes from one test to another.
    QX::SourceFolder() = Tovra::FileIO::Path();
    const struct {
        int (*generate)();
        const char* folder;
        const char* className;
        const char* group;
        const char* shortName;
        const char* property;
    } cases[] = {
        {&QX::GenerateEGuiProgressBarEGuiProgressBarPropertyUI, "EGUI/Sources/Property", "EGuiProgressBar",
         "EGuiProgressBarPropertyUI", "PropertyGUIProgressBar", "Forward"},
        {&QX::GenerateEGuiTextureEGUITexturePropertyUI, "EGUI/Sources/Property", "EGuiTexture",
         "EGUITexturePropertyUI", "PropertyGUITexture", "Border"},
        {&QX::GenerateEGuiLabelEGuiLabelPropertyUI, "EGUI/Sources/Property", "EGuiLabel",
         "EGuiLabelPropertyUI", "PropertyGUILabel", "Text"},
        {&QX::GenerateEGuiWidgetEGuiWidgetPropertyUI, "EGUI/Sources/Property", "EGuiWidget",
         "EGuiWidgetPropertyUI", "PropertyGUIWidget", "Width"},
        {&QX::GenerateEGuiButtonEGuiButtonPropertyUI, "EGUI/Sources/Property", "EGuiButton",
         "EGuiButtonPropertyUI", "PropertyGUIButton", "Normal"},
        {&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyDefault, "EGUI/Sources/ParticleSystem",
         "EFxParticleSystem", "EFxParticleSystemPropertyDefault", "PropertyParticleSystem", "ParticleCount"},
        {&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyAffector, "EGUI/Sources/ParticleSystem",
         "EFxParticleSystem", "EFxParticleSystemPropertyAffector", "PropertyAffectorSystem", "ScaleAdjust"},
        {&QX::GenerateEFxParticleSystemEFxParticleSystemPropertyEmitter, "EGUI/Sources/ParticleSystem",
         "EFxParticleSystem", "EFxParticleSystemPropertyEmitter", "PropertyEmitterSystem", "Rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(c.generate(), 5);
        // For the label this ends in
        // "EGUI/Sources/Property/QXInterfaceEGuiLabelEGuiLabelPropertyUI", and each of the two
        // files adds its own ending. The short name is not part of the file name.
        const std::string stem = tree.Get() + "/" + c.folder + "/QXInterface" + c.className + c.group;
        std::ifstream implIn(stem + "Impl.v2.interface", std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration. A file that
        // was not written gives an empty text, which fails the searches below.
        const std::string impl((std::istreambuf_iterator<char>(implIn)), std::istreambuf_iterator<char>());
        EXPECT_NE(impl.find(std::string("EngineNamespace, ") + c.className + ", " + c.group + ", " +
                            c.shortName + ", " + c.property),
                  std::string::npos)
            << impl.substr(0, 300);
        EXPECT_NE(impl.find("_SINGLE_SINGLE"), std::string::npos) << "group kind 0";
        std::ifstream mapIn(stem + "MapFunc.v2.interface", std::ios::binary);
        const std::string map((std::istreambuf_iterator<char>(mapIn)), std::istreambuf_iterator<char>());
        // The map text names the class and the group but not the short name, for example "(
        // EGuiLabel, EGuiLabelPropertyUI, Set, Text);". The blank after the opening bracket is
        // part of the match.
        EXPECT_NE(map.find(std::string("QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ") + c.className + ", " +
                           c.group + ", Set, " + c.property + ");"),
                  std::string::npos);
    }
    // The working folder belongs to the whole process, so it must be put back for later tests. The
    // loop above uses only EXPECT checks; an ASSERT there would return before reaching this line.
    EXPECT_EQ(chdir(previous.c_str()), 0);
    QX::SourceFolder() = Tovra::FileIO::Path();
}
