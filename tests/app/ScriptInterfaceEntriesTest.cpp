// The engine registration adds the script interface's filled entries to their sets, in table order,
// and runs none of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RegisterEngine.h"
#include "foundation/CallbackSet.h"
#include "foundation/Debugger.h"
#include "script/QXInterface.h"

namespace {

using Function = Tovra::DataCollection::CallbackSet::Function;

class InterfaceEntryLog : public Tovra::Debugger::LoggerHandler {
public:
    InterfaceEntryLog() { Tovra::Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~InterfaceEntryLog() override { Tovra::Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

// The set's functions that are among the wanted ones, in set order.
std::vector<Function> Among(const Tovra::DataCollection::CallbackSet& set,
                            const std::vector<Function>& wanted) {
    std::vector<Function> found;
    for (int i = 0; i < set.functions.count; ++i) {
        for (Function f : wanted) {
            if (set.functions[i] == f) {
                found.push_back(f);
                break;
            }
        }
    }
    return found;
}

}  // namespace

TEST(ScriptInterfaceEntriesTest, RegistrationAddsTheFilledEntriesInTableOrderAndRunsNone) {
    namespace QX = Tovra::Script::QXInterface;
    InterfaceEntryLog log;
    Tovra::Tool::RegisterEngine();
    const std::vector<Function> maps = {&QX::MapTransformGroup, &QX::MapNothing, &QX::MapScriptComponent};
    // TransformGroup's map, the two empty map entries, then the script component's.
    EXPECT_EQ(Among(QX::MapSet(), maps), (std::vector<Function>{&QX::MapTransformGroup, &QX::MapNothing,
                                                                &QX::MapNothing, &QX::MapScriptComponent}));
    const Function transformGenerator = &QX::RunGenerator<&QX::GenerateTransformGroupPropertyTransform>;
    const Function scriptGenerator = &QX::RunGenerator<&QX::GenerateScriptComponentPropertyScript>;
    EXPECT_EQ(Among(QX::GeneratorSet(), {transformGenerator, scriptGenerator}),
              (std::vector<Function>{transformGenerator, scriptGenerator}));
    // The scene classes' maps in table order: the camera's in the first group, the rest in the second.
    const std::vector<Function> sceneMaps = {&QX::MapCamera,   &QX::MapWorld,       &QX::MapSound,
                                             &QX::MapListener, &QX::MapColorFilter, &QX::MapAntiAliasing,
                                             &QX::MapBloom,    &QX::MapBlur,        &QX::MapRigidMesh,
                                             &QX::MapCube,     &QX::MapSphere,      &QX::MapLight};
    EXPECT_EQ(Among(QX::MapSet(), sceneMaps), sceneMaps);
    const std::vector<Function> sceneGenerators = {&QX::RunGenerator<&QX::GenerateCameraPropertyCamera>,
                                                   &QX::RunGenerator<&QX::GenerateCameraPropertyShadowMap>,
                                                   &QX::RunGenerator<&QX::GenerateWorldPropertyFog>,
                                                   &QX::RunGenerator<&QX::GenerateBlurPropertyBlur>,
                                                   &QX::RunGenerator<&QX::GenerateLightPropertyLight>};
    EXPECT_EQ(Among(QX::GeneratorSet(), sceneGenerators), sceneGenerators);
    // The model classes: each class's generators in the table's order, then its map; the node
    // base's generator comes before the empty map entry that stands for its map.
    const Function animationGenerator = &QX::RunGenerator<&QX::GenerateAnimationPropertyAnimation>;
    const std::vector<Function> modelGenerators = {
        &QX::RunGenerator<&QX::GenerateFbxPropertyFbxFile>,
        &QX::RunGenerator<&QX::GenerateFbxPropertyFbxAnimation>,
        &QX::RunGenerator<&QX::GenerateFbxPropertyFbxAnimationList>,
        &QX::RunGenerator<&QX::GenerateFbxNodeBasePropertyFbxFile>,
        &QX::RunGenerator<&QX::GenerateFbxNodeMeshPropertyMaterial>,
        &QX::RunGenerator<&QX::GenerateFbxNodeMeshPropertyFbxNodeMesh>,
    };
    std::vector<Function> generators = {animationGenerator};
    generators.insert(generators.end(), modelGenerators.begin(), modelGenerators.end());
    generators.push_back(scriptGenerator);
    EXPECT_EQ(Among(QX::GeneratorSet(), generators), generators);
    const std::vector<Function> modelMaps = {&QX::MapAnimation, &QX::MapTaskYardComponent, &QX::MapFbx,
                                             &QX::MapFbxNodeMesh, &QX::MapScriptComponent};
    EXPECT_EQ(Among(QX::MapSet(), modelMaps), modelMaps);
    // The device classes sit between the camera and the World: each class's generators, then its
    // map; the empty map entry after the skeleton's, the flight model with a map only.
    const std::vector<Function> deviceMaps = {&QX::MapCamera,
                                              &QX::MapGestureComponent,
                                              &QX::MapKinectImageComponent,
                                              &QX::MapKinectSkeletonComponent,
                                              &QX::MapNothing,
                                              &QX::MapNeuronComponent,
                                              &QX::MapKinectAvatarComponent,
                                              &QX::MapFDMComponent,
                                              &QX::MapVRDeviceComponent,
                                              &QX::MapWorld};
    // The model group's empty map entry follows later.
    std::vector<Function> mapsInSet = Among(QX::MapSet(), deviceMaps);
    ASSERT_GE(mapsInSet.size(), deviceMaps.size());
    mapsInSet.resize(deviceMaps.size());
    EXPECT_EQ(mapsInSet, deviceMaps);
    const std::vector<Function> deviceGenerators = {
        &QX::RunGenerator<&QX::GenerateCameraPropertyShadowMap>,
        &QX::RunGenerator<&QX::GenerateGestureComponentPropertyGBD>,
        &QX::RunGenerator<&QX::GenerateGestureComponentPropertyGesture>,
        &QX::RunGenerator<&QX::GenerateKinectImageComponentPropertyKinectImage>,
        &QX::RunGenerator<&QX::GenerateKinectSkeletonComponentPropertyKinectSkeleton>,
        &QX::RunGenerator<&QX::GenerateNeuronComponentPropertyNeuron>,
        &QX::RunGenerator<&QX::GenerateKinectAvatarComponentPropertyKinectAvatar>,
        &QX::RunGenerator<&QX::GenerateVRDeviceComponentPropertyVRDevice>,
        &QX::RunGenerator<&QX::GenerateWorldPropertyFog>};
    EXPECT_EQ(Among(QX::GeneratorSet(), deviceGenerators), deviceGenerators);
    // No map ran without a library and no generator wrote its files.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("QX_INTERFACE_MAP_VAR"), std::string::npos) << line;
        EXPECT_EQ(line.find("Generated"), std::string::npos) << line;
        EXPECT_EQ(line.find("Error Write"), std::string::npos) << line;
    }
    // Once per process: a second registration adds nothing.
    const int mapCount = QX::MapSet().functions.count;
    Tovra::Tool::RegisterEngine();
    EXPECT_EQ(QX::MapSet().functions.count, mapCount);
}
