// The generators the declaration lists make for the transform group's and the script component's
// groups write their interface texts with the class's folder, names and group kind.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/Path.h"
#include "script/QXInterface.h"
#include "support/TestFolders.h"

namespace {

namespace QX = Tovra::Script::QXInterface;

// Relative to the scratch tree and without a closing slash, so users add one before the file name.
// The library-side texts are read from here, the engine-side ones from the class folders.
const char kListGeneratedLibrary[] = "bin/QuorixCompilerRelease/QXLibrary/engine";

// Gives each test its own source tree and makes a folder inside it the working directory. The
// generators take no path, so where they write depends on the working directory and the source
// folder setting, both of which belong to the whole process and must be put back.
class CApiGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char current[4096];
        // getcwd returns null when the path does not fit the buffer. The fatal assertion then
        // stops the setup before the directory changes, since there would be nothing to return to.
        ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
        previous = current;
        // create_directories also makes the missing parents, so only the deepest folders are
        // named. Tests that need others add them themselves.
        for (const char* folder :
             {"work", "Platform/Scene/Property", "Platform/Resource/Script", "Platform/Object/Animation",
              "Platform/Object/Fbx", kListGeneratedLibrary}) {
            std::filesystem::create_directories(tree.Get() + "/" + folder);
        }
        // The tests run from "work" while the texts are read from its siblings, such as
        // "Platform", one level up.
        ASSERT_EQ(chdir((tree.Get() + "/work").c_str()), 0);
        // SourceFolder returns a reference to the setting itself, so this assignment clears any
        // folder set earlier in the process.
        QX::SourceFolder() = Tovra::FileIO::Path();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the process has left the
        // scratch tree by the time its object goes away.
        EXPECT_EQ(chdir(previous.c_str()), 0);
        QX::SourceFolder() = Tovra::FileIO::Path();
    }
    // A file that cannot be opened reads as an empty string, so a text that was never written
    // fails the search for its content instead of needing a check of its own. Binary mode keeps
    // the bytes unchanged.
    std::string Read(const std::string& relative) const {
        std::ifstream in(tree / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TestSupport::ScratchFolder tree;
    // The directory to return to, set before the first chdir.
    std::string previous;
};

}  // namespace

// A generator returns how many texts it wrote: 5 on the first run in an empty tree, and 0 when it
// runs again with nothing changed.
TEST_F(CApiGeneratorTest, TransformAndScriptGroupsWriteTheirFiveTexts) {
    EXPECT_EQ(QX::GenerateTransformGroupPropertyTransform(), 5);
    const std::string transformMap =
        Read("Platform/Scene/Property/QXInterfaceTransformGroupPropertyTransformMapFunc.v2.interface");
    // Searches for the complete macro call, so class, group, accessor and property must all be
    // right and in this order.
    EXPECT_NE(
        transformMap.find("QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( TransformGroup, PropertyTransform, Get, "
                          "Position);"),
        std::string::npos);
    // The library-side file has its own naming: "Interface" without the QX prefix, and an ending
    // that starts with ECpp.
    EXPECT_NE(Read(std::string(kListGeneratedLibrary) +
                   "/InterfaceTransformGroupPropertyTransformECppMethodDecl.v2.interface")
                  .find("Position"),
              std::string::npos);

    EXPECT_EQ(QX::GenerateScriptComponentPropertyScript(), 5);
    const std::string scriptMap =
        Read("Platform/Resource/Script/QXInterfaceScriptComponentPropertyScriptMapFunc.v2.interface");
    // Looks for the setter, where the transform check above looked for a getter, so both accessors
    // are covered between the two groups.
    EXPECT_NE(scriptMap.find(
                  "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ScriptComponent, PropertyScript, Set, Script);"),
              std::string::npos);
    // Unchanged texts are not written again.
    EXPECT_EQ(QX::GenerateTransformGroupPropertyTransform(), 0);
}

// The model classes' groups: each in its class's folder and namespace; the material group, found
// through the node mesh, in the lookup form on the engine side and the array form in the library.
TEST_F(CApiGeneratorTest, ModelGroupsWriteTheirTextsInTheirClassFolders) {
    // Each row holds the generator, the path its engine-side files share up to their endings, a
    // piece of the engine-side text and a piece of the library-side text.
    const struct {
        int (*generate)();
        const char* stem;
        const char* engineText;
        const char* libraryText;
    } cases[] = {
        {&QX::GenerateAnimationPropertyAnimation,
         "Platform/Object/Animation/QXInterfaceAnimationPropertyAnimation",
         "SINGLE_SINGLE( float, EngineNamespace::Animation, Animation, PropertyAnimation, PropAnimation, "
         "AnimationSpeed",
         "AnimationSpeed"},
        {&QX::GenerateFbxPropertyFbxAnimation, "Platform/Object/Fbx/QXInterfaceFbxPropertyFbxAnimation",
         "EngineNamespace::Fbx, Fbx, PropertyFbxAnimation, PropFbxAnimation, AnimationLoopTime",
         "AnimationLoopTime"},
        {&QX::GenerateFbxPropertyFbxFile, "Platform/Object/Fbx/QXInterfaceFbxPropertyFbxFile",
         "EngineNamespace::Fbx, Fbx, PropertyFbxFile, PropFbxFile, FbxFile", "FbxFile"},
        {&QX::GenerateFbxNodeBasePropertyFbxFile, "Platform/Object/Fbx/QXInterfaceFbxNodeBasePropertyFbxFile",
         "EngineNamespace::Fbx, FbxNodeBase, PropertyFbxFile, PropFbxFile, FbxFile", "FbxFile"},
        {&QX::GenerateFbxNodeMeshPropertyFbxNodeMesh,
         "Platform/Object/Fbx/QXInterfaceFbxNodeMeshPropertyFbxNodeMesh",
         "EngineNamespace::Fbx, FbxNodeMesh, PropertyFbxNodeMesh, PropFbxNodeMesh, IndependentMaterial",
         "IndependentMaterial"},
        {&QX::GenerateFbxNodeMeshPropertyMaterial,
         "Platform/Object/Fbx/QXInterfaceFbxNodeMeshPropertyMaterial",
         "QX_LINK_FUNCTION_GET_GETFUNC_ARRAY_SINGLE( float, EngineNamespace::Fbx, FbxNodeMesh, "
         "PropertyMaterial, "
         "PropMaterial, Opacity",
         "ENGINE_PROPERTY_VALUE_METHOD_IMPL_ARRAY_SINGLE( float, FbxNodeMesh, PropertyMaterial, Opacity"},
    };
    for (const auto& c : cases) {
        // Adds the row's path to any failure inside the loop, since the assertions look the same
        // for every row.
        SCOPED_TRACE(c.stem);
        EXPECT_EQ(c.generate(), 5);
        EXPECT_NE(Read(std::string(c.stem) + "Impl.v2.interface").find(c.engineText), std::string::npos);
        // Cuts the path after "QXInterface", which is 11 characters long.
        // "Platform/Object/Fbx/QXInterfaceFbxPropertyFbxFile" leaves "FbxPropertyFbxFile", so the
        // library file is "InterfaceFbxPropertyFbxFileECppMethodImpl.v2.interface".
        const std::string name = std::string(c.stem).substr(std::string(c.stem).rfind("QXInterface") + 11);
        EXPECT_NE(
            Read(std::string(kListGeneratedLibrary) + "/Interface" + name + "ECppMethodImpl.v2.interface")
                .find(c.libraryText),
            std::string::npos);
    }
    // The animation-file list has no properties until a model fills it.
    EXPECT_GE(QX::GenerateFbxPropertyFbxAnimationList(), 0);
}

// Runs one generator per row and looks for the getter line of one property in the map text. The
// row's folder is part of the path read, so a text written to another class's folder is not found.
TEST_F(CApiGeneratorTest, SceneClassGroupsWriteTheirTextsIntoTheirOwnFolders) {
    // Class and group are kept apart because the file name joins them while the macro call
    // separates them with a comma.
    const struct {
        int (*generate)();
        const char* folder;
        const char* className;
        const char* group;
        const char* property;
    } cases[] = {
        {&QX::GenerateCameraPropertyCamera, "Platform/Scene/Property", "Camera", "PropertyCamera",
         "FocalLength"},
        {&QX::GenerateCameraPropertyShadowMap, "Platform/Scene/Property", "Camera", "PropertyShadowMap",
         "UseShadowMap"},
        {&QX::GenerateWorldPropertyFog, "Platform/Scene/Property", "World", "PropertyFog", "FogColor"},
        {&QX::GenerateSoundPropertySound, "Platform/Object/Sound/Property", "Sound", "PropertySound",
         "Volume"},
        {&QX::GenerateListenerPropertyListener, "Platform/Object/Sound/Property", "Listener",
         "PropertyListener", "Gain"},
        {&QX::GenerateColorFilterPropertyColorFilter, "Platform/Renderer/Effect/ColorFilter", "ColorFilter",
         "PropertyColorFilter", "FilterSwitch"},
        {&QX::GenerateAntiAliasingPropertyAntiAliasing, "Platform/Renderer/Effect/AntiAliasing",
         "AntiAliasing", "PropertyAntiAliasing", "Gamma"},
        {&QX::GenerateBloomPropertyBloom, "Platform/Renderer/Effect/Bloom", "Bloom", "PropertyBloom",
         "BloomThreshold"},
        {&QX::GenerateBlurPropertyBlur, "Platform/Renderer/Effect/Blur", "Blur", "PropertyBlur",
         "BlurIteration"},
        {&QX::GenerateRigidMeshPropertyRigidMesh, "Platform/Object/RigidMesh", "RigidMesh",
         "PropertyRigidMesh", "Mesh"},
        {&QX::GenerateCubePropertyCube, "Platform/Object/Cube", "Cube", "PropertyCube", "Width"},
        {&QX::GenerateSpherePropertySphere, "Platform/Object/Sphere", "Sphere", "PropertySphere", "Radius"},
        {&QX::GenerateLightPropertyLight, "Platform/Scene", "Light", "PropertyLight", "SpotAngle"},
    };
    for (const auto& c : cases) {
        // The setup creates only some of these folders. Calling this for one that already exists
        // is not an error, so rows may share a folder.
        std::filesystem::create_directories(tree / c.folder);
        EXPECT_EQ(c.generate(), 5) << c.group;
        // For the first row this reads
        // "Platform/Scene/Property/QXInterfaceCameraPropertyCameraMapFunc.v2.interface".
        const std::string map =
            Read(std::string(c.folder) + "/QXInterface" + c.className + c.group + "MapFunc.v2.interface");
        EXPECT_NE(map.find(std::string("QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ") + c.className + ", " +
                           c.group + ", Get, " + c.property + ");"),
                  std::string::npos)
            << c.group;
    }
}

// Checks three texts per group: the engine-side link code, the map and the library-side code. The
// form in each row says whether the property is held as a single value or an array, and both sides
// must agree on it.
TEST_F(CApiGeneratorTest, DeviceGroupsWriteTheirTextsWithTheDeviceNamespaceAndTheArrayFormOfTheirKind) {
    const struct {
        int (*generate)();
        const char* className;
        const char* group;
        // Spelled out per row because it does not follow from the group name: PropertyKinectImage
        // has PropImage, but PropertyKinectAvatar has PropKinectAvatar.
        const char* shortName;
        const char* property;
        // Inserted into the macro names searched for below, so it must be exactly SINGLE or ARRAY.
        const char* form;
    } cases[] = {
        {&QX::GenerateGestureComponentPropertyGBD, "GestureComponent", "PropertyGBD", "PropGBD", "UseGBD",
         "SINGLE"},
        {&QX::GenerateGestureComponentPropertyGesture, "GestureComponent", "PropertyGesture", "PropGesture",
         "Confidence", "ARRAY"},
        {&QX::GenerateKinectImageComponentPropertyKinectImage, "KinectImageComponent", "PropertyKinectImage",
         "PropImage", "RedLow", "SINGLE"},
        {&QX::GenerateKinectSkeletonComponentPropertyKinectSkeleton, "KinectSkeletonComponent",
         "PropertyKinectSkeleton", "PropSkeleton", "AnkleLeft", "ARRAY"},
        {&QX::GenerateNeuronComponentPropertyNeuron, "NeuronComponent", "PropertyNeuron", "PropNeuron",
         "NeuronBoneAngle", "ARRAY"},
        {&QX::GenerateKinectAvatarComponentPropertyKinectAvatar, "KinectAvatarComponent",
         "PropertyKinectAvatar", "PropKinectAvatar", "AvatarIndex", "ARRAY"},
        {&QX::GenerateVRDeviceComponentPropertyVRDevice, "VRDeviceComponent", "PropertyVRDevice",
         "PropVRDevice", "DeviceID", "SINGLE"},
    };
    // All seven groups write to this one folder, so it is made once, before the loop.
    std::filesystem::create_directories(tree / "Platform/Device/Property");
    for (const auto& c : cases) {
        EXPECT_EQ(c.generate(), 5) << c.group;
        const std::string stem = std::string("Platform/Device/Property/QXInterface") + c.className + c.group;
        const std::string link = Read(stem + "Impl.v2.interface");
        // The form fills the middle of the macro name: ARRAY gives
        // QX_LINK_FUNCTION_GET_ARRAY_SINGLE and SINGLE gives QX_LINK_FUNCTION_GET_SINGLE_SINGLE.
        EXPECT_NE(link.find(std::string("QX_LINK_FUNCTION_GET_") + c.form + "_SINGLE"), std::string::npos)
            << c.group;
        // Prints the whole generated text on failure, because a mismatch could lie in any of the
        // five joined parts.
        EXPECT_NE(link.find(std::string("EngineNamespace::Device, ") + c.className + ", " + c.group + ", " +
                            c.shortName + ", " + c.property),
                  std::string::npos)
            << link;
        EXPECT_NE(Read(stem + "MapFunc.v2.interface")
                      .find(std::string("QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ") + c.className + ", " +
                            c.group + ", Set, " + c.property + ");"),
                  std::string::npos)
            << c.group;
        // The form is a plain character pointer, so it is wrapped in a string to compare its text
        // and not its address. The library-side macro carries the form right after "IMPL_".
        EXPECT_NE(Read(std::string(kListGeneratedLibrary) + "/Interface" + c.className + c.group +
                       "ECppMethodImpl.v2.interface")
                      .find(std::string("IMPL_") + (std::string(c.form) == "SINGLE" ? "SINGLE" : "ARRAY")),
                  std::string::npos)
            << c.group;
    }
}
