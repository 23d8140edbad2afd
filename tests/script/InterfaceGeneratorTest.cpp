// The interface generator, run in a scratch tree that stands in for the source folder: the working
// folder is switched to a folder inside it and back afterwards.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeFloat.h"
#include "Component/TypeInt.h"
#include "Component/TypeString.h"
#include "Component/TypeVector.h"
#include "LibraryTestSupport.h"
#include "foundation/Path.h"
#include "script/QXInterface.h"
#include "support/TestFolders.h"

namespace {

namespace QXInterface = Tovra::Script::QXInterface;

// Runs the interface generator on disk and compares the bytes of the files it writes. The fixture
// enters a work folder and empties the path behind SourceFolder(), so that the next call derives
// it from that folder and the output lands in the scratch tree. The tests then call the core
// generator or the two per-group writers, and read the results back with Read and Library. Working
// folder and source folder belong to the whole process, so both are put back after each test.
const char kGeneratedLibraryFolder[] = "bin/QuorixCompilerRelease/QXLibrary/engine";

// TearDown runs before the members are destroyed, so the process has left the scratch tree by the
// time the tree object goes.
class InterfaceGeneratorTest : public ::testing::Test {
protected:
    // The folders must exist before chdir, and the source folder is reset only after it, because
    // its value depends on the working folder.
    void SetUp() override {
        char current[4096];
        // getcwd answers null when the path and its terminator do not fit the buffer. The test
        // then stops before it changes folder.
        ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
        previous = current;
        std::filesystem::create_directories(tree.Get() + "/work");
        // The writers do not create missing folders: the unwritable-file test removes one and gets
        // an error. Each output folder used below is therefore made here.
        std::filesystem::create_directories(tree.Get() + "/ComponentBase/Component/Property");
        std::filesystem::create_directories(tree.Get() + "/Scene/Property");
        std::filesystem::create_directories(tree.Get() + "/" + kGeneratedLibraryFolder);
        ASSERT_EQ(chdir((tree.Get() + "/work").c_str()), 0);
        // An empty path makes the next SourceFolder() call work the folder out again. A path left
        // from before would send the output outside the tree.
        QXInterface::SourceFolder() = Tovra::FileIO::Path();
    }
    void TearDown() override {
        // EXPECT rather than ASSERT, so that the source folder is still reset when the change back
        // fails.
        EXPECT_EQ(chdir(previous.c_str()), 0);
        QXInterface::SourceFolder() = Tovra::FileIO::Path();
    }
    // Binary mode keeps the \r\n line ends that the expected texts spell out. A file that does not
    // exist reads as an empty string, so it shows up as a mismatch with the expected text.
    std::string Read(const std::string& relative) const {
        std::ifstream in(tree / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Library(const std::string& name) const {
        return Read(std::string(kGeneratedLibraryFolder) + "/" + name);
    }

    TestSupport::ScratchFolder tree;
    std::string previous;
};

// A group with an object, an array float, a wide text and a key-2 property.
class GeneratedShapeGroup : public Tovra::Component::PropertyGroup {
public:
    // Each property holds the address of a member of this group. The sixth argument is the key: 0
    // gives the SINGLE forms, 1 the ARRAY forms, and 2 keeps the property out of the generated
    // texts. The last argument becomes the @brief line of the script methods.
    GeneratedShapeGroup() {
        name = Tovra::BasicType::InternString("PropertyShape");
        AddProperty(new Tovra::Component::Property("Centre", "", "", &centre, 0, 0, "middle"));
        AddProperty(new Tovra::Component::Property("Weights", "", "", &weights, 0, 1, "per bone"));
        AddProperty(new Tovra::Component::Property("Caption", "", "", &caption, 0, 0, ""));
        AddProperty(new Tovra::Component::Property("Hidden", "", "", &hiddenValue, 0, 2, "never"));
    }
    // The properties point at the value members, so they are removed here, while those members
    // still exist; members are destroyed only after this body.
    ~GeneratedShapeGroup() override { RemoveAllProperties(); }
    Tovra::Component::TypeVector3 centre;
    Tovra::Component::TypeFloat weights;
    Tovra::Component::TypeWideString caption;
    Tovra::Component::TypeInt hiddenValue;
};

}  // namespace

// Builds the five expected texts side by side, Name first and then the six int properties, because
// the generator writes the properties in that order. The call answers the number of files it
// wrote.
TEST_F(InterfaceGeneratorTest, CoreGeneratorWritesTheInstanceGroupTextsOnce) {
    ScriptLibraryTest::LibraryLog log;
    EXPECT_EQ(QXInterface::GenerateComponentArchivablePropertyInstance(), 5);
    const std::string prefix = "QX_LINK_FUNCTION_";
    const std::string args =
        "EngineNamespace::Component, ComponentArchivable, PropertyInstance, PropInstance, ";
    // The string form has neither a type argument nor a fallback value, unlike the int form built
    // in the loop.
    std::string link = prefix + "GET_SINGLE_SINGLE_STRING( " + args + "Name);\r\n" + prefix +
                       "SET_SINGLE_SINGLE_STRING( " + args + "Name);\r\n";
    std::string map =
        "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ComponentArchivable, PropertyInstance, Get, Name);\r\n"
        "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ComponentArchivable, PropertyInstance, Set, Name);\r\n";
    std::string declarations = "ENGINE_PROPERTY_VALUE_METHOD_DECL_SINGLE(qxstring, Name);\r\n";
    // The two spaces after the class name belong to the string form. The int form has one, and the
    // comparison is exact.
    std::string implementations =
        "ENGINE_PROPERTY_STRING_METHOD_IMPL_SINGLE_SINGLE( ComponentArchivable,  PropertyInstance, "
        "Name);\r\n";
    std::string methods =
        "\t///@brief \xEA\xB0\x9C\xEC\xB2\xB4\xEC\x9D\x98 \xEC\x9D\xB4\xEB\xA6\x84\r\n"
        "\tpublic string GetName( );\r\n\tpublic void SetName(string value);\r\n\r\n";
    // All six go through the int forms, also the ones that read like yes or no questions, such as
    // Enabled.
    struct IntProperty {
        const char* name;
        const char* brief;
    } const ints[] = {
        {"Enabled",
         "\xEA\xB0\x9C\xEC\xB2\xB4\xEC\x9D\x98 \xEA\xB8\xB0\xEB\x8A\xA5 \xEC\x82\xAC\xEC\x9A\xA9\xED\x95\xA0"
         "\xEC\xA7\x80 \xEC\x97\xAC\xEB\xB6\x80"},
        {"Show",
         "\xEA\xB0\x9C\xEC\xB2\xB4\xEA\xB0\x80 \xEB\xB3\xB4\xEC\x97\xAC \xEC\xA7\x88\xEC\xA7\x80 "
         "\xEC\x97\xAC\xEB\xB6\x80"},
        {"Locked", "\xEA\xB0\x9C\xEC\xB2\xB4\xEC\x9D\x98 \xEC\x9E\xA0\xEA\xB8\x88 \xEC\x97\xAC\xEB\xB6\x80"},
        {"Expanded",
         "\xEA\xB0\x9C\xEC\xB2\xB4\xEC\x9D\x98 \xED\x8A\xB8\xEB\xA6\xAC\xEC\x97\x90\xEC\x84\x9C\xEC\x9D\x98 "
         "\xED\x99\x95\xEC\x9E\xA5\xEC\x97\xAC\xEB\xB6\x80"},
        {"Selected",
         "\xEA\xB0\x9C\xEC\xB2\xB4\xEC\x9D\x98 \xEC\x84\xA0\xED\x83\x9D \xEC\x97\xAC\xEB\xB6\x80"},
        {"Layer",
         "\xEA\xB0\x9C\xEC\xB2\xB4\xEC\x97\x90 \xEB\xB6\x80\xEC\x97\xAC\xED\x95\x9C Layer "
         "\xEB\xB2\x88\xED\x98\xB8"},
    };
    // For Enabled the first line becomes "QX_LINK_FUNCTION_GET_SINGLE_SINGLE( int,
    // EngineNamespace::Component, ComponentArchivable, PropertyInstance, PropInstance, Enabled,
    // 0);". The getter carries the fallback 0; the setter line ends after the name.
    for (const IntProperty& p : ints) {
        const std::string name = p.name;
        link += prefix + "GET_SINGLE_SINGLE( int, " + args + name + ", 0);\r\n";
        link += prefix + "SET_SINGLE_SINGLE( int, " + args + name + ");\r\n";
        map += "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ComponentArchivable, PropertyInstance, Get, " + name +
               ");\r\n";
        map += "QX_INTERFACE_MAP_PROPERTY_METHOD_CODE( ComponentArchivable, PropertyInstance, Set, " + name +
               ");\r\n";
        declarations += "ENGINE_PROPERTY_VALUE_METHOD_DECL_SINGLE(int, " + name + ");\r\n";
        // One macro line stands for getter and setter together, so it also carries the getter's
        // fallback.
        implementations +=
            "ENGINE_PROPERTY_VALUE_METHOD_IMPL_SINGLE_SINGLE( int, ComponentArchivable, PropertyInstance, " +
            name + ", 0);\r\n";
        methods += std::string("\t///@brief ") + p.brief + "\r\n\tpublic int Get" + name +
                   "( );\r\n\tpublic void Set" + name + "(int value);\r\n\r\n";
    }
    // Two of the five files go into the engine's source tree under this stem. The other three go
    // into the script library folder.
    const std::string engineStem =
        "ComponentBase/Component/Property/QXInterfaceComponentArchivablePropertyInstance";
    EXPECT_EQ(Read(engineStem + "Impl.v2.interface"), link);
    EXPECT_EQ(Read(engineStem + "MapFunc.v2.interface"), map);
    EXPECT_EQ(Library("InterfaceComponentArchivablePropertyInstanceECppMethodDecl.v2.interface"),
              declarations);
    EXPECT_EQ(Library("InterfaceComponentArchivablePropertyInstanceECppMethodImpl.v2.interface"),
              implementations);
    EXPECT_EQ(Library("InterfaceComponentArchivablePropertyInstanceECsMethodDecl.v2.interface"), methods);
    // The three kinds of log line add up to the five files: 2 + 1 + 2.
    EXPECT_EQ(log.Count("QXInterface Source Code "), 2);
    EXPECT_EQ(log.Count("QXInterface QX C++ Header "), 1);
    EXPECT_EQ(log.Count("QXInterface QX C++ Code "), 2);
    EXPECT_EQ(log.Count(tree.Get() + "/" + engineStem + "Impl.v2.interface Generated"), 1);

    // Nothing changed: nothing is written.
    log.lines.clear();
    // The answer counts files written, not files generated, so a second run over identical content
    // gives 0.
    EXPECT_EQ(QXInterface::GenerateComponentArchivablePropertyInstance(), 0);
    EXPECT_TRUE(log.lines.empty());
}

// In the macro names the second SINGLE or ARRAY follows the property's own key: Centre with key 0
// is SINGLE, Weights with key 1 is ARRAY. The first one is ARRAY for both values, 1 and 2, passed
// as the last argument.
TEST_F(InterfaceGeneratorTest, GroupFormsObjectsWideTextsAndKeysOfTwoOrMore) {
    GeneratedShapeGroup group;
    EXPECT_EQ(QXInterface::WritePropertyGroupSource(&group, "Scene/Property", "EngineNamespace::Scene",
                                                    "Shape", "PropertyShape", "PropShape", 1),
              2);
    // The whole text is compared, which also proves that Hidden is absent. An object type gets a
    // constructed fallback with its full namespace, and the wide text has a form of its own
    // without a fallback.
    EXPECT_EQ(
        Read("Scene/Property/QXInterfaceShapePropertyShapeImpl.v2.interface"),
        "QX_LINK_FUNCTION_GET_ARRAY_SINGLE( EngineNamespace::Math3D::Vector3, EngineNamespace::Scene, Shape, "
        "PropertyShape, PropShape, Centre, EngineNamespace::Math3D::Vector3(0.0f, 0.0f, 0.0f));\r\n"
        "QX_LINK_FUNCTION_SET_ARRAY_SINGLE( EngineNamespace::Math3D::Vector3, EngineNamespace::Scene, Shape, "
        "PropertyShape, PropShape, Centre);\r\n"
        "QX_LINK_FUNCTION_GET_ARRAY_ARRAY( float, EngineNamespace::Scene, Shape, PropertyShape, PropShape, "
        "Weights, 0.0f);\r\n"
        "QX_LINK_FUNCTION_SET_ARRAY_ARRAY( float, EngineNamespace::Scene, Shape, PropertyShape, PropShape, "
        "Weights);\r\n"
        "QX_LINK_FUNCTION_GET_ARRAY_SINGLE_WIDESTRING( EngineNamespace::Scene, Shape, PropertyShape, "
        "PropShape, "
        "Caption);\r\n"
        "QX_LINK_FUNCTION_SET_ARRAY_SINGLE_WIDESTRING( EngineNamespace::Scene, Shape, PropertyShape, "
        "PropShape, "
        "Caption);\r\n");
    // The library side has three files, and here the wide text is an ordinary qxstring.
    EXPECT_EQ(QXInterface::WritePropertyGroupLibrary(&group, "Shape", "PropertyShape", 2), 3);
    // A declaration name holds only one SINGLE or ARRAY, the property's own.
    EXPECT_EQ(Library("InterfaceShapePropertyShapeECppMethodDecl.v2.interface"),
              "ENGINE_PROPERTY_OBJECT_METHOD_DECL_SINGLE(Vector3, Centre);\r\n"
              "ENGINE_PROPERTY_VALUE_METHOD_DECL_ARRAY(float, Weights);\r\n"
              "ENGINE_PROPERTY_VALUE_METHOD_DECL_SINGLE(qxstring, Caption);\r\n");
    // Library code uses the short type name Vector3 where the engine side spells out the
    // namespace, in the fallback as well.
    EXPECT_EQ(
        Library("InterfaceShapePropertyShapeECppMethodImpl.v2.interface"),
        "ENGINE_PROPERTY_OBJECT_METHOD_IMPL_ARRAY_SINGLE( Vector3,  Shape, PropertyShape, Centre, "
        "Vector3(0.0f, 0.0f, 0.0f));\r\n"
        "ENGINE_PROPERTY_VALUE_METHOD_IMPL_ARRAY_ARRAY( float, Shape, PropertyShape, Weights, 0.0f);\r\n"
        "ENGINE_PROPERTY_STRING_METHOD_IMPL_ARRAY_SINGLE( Shape,  PropertyShape, Caption);\r\n");
    const std::string methods = Library("InterfaceShapePropertyShapeECsMethodDecl.v2.interface");
    const std::string centre =
        "\t///@brief middle\r\n\tpublic Vector3 GetCentre( );\r\n\tpublic void SetCentre(Vector3 "
        "value);\r\n\r\n";
    // Only the first entry is compared in full. substr stops at the end of a shorter text, so a
    // truncated file fails the comparison instead of throwing.
    EXPECT_EQ(methods.substr(0, centre.size()), centre);
    EXPECT_EQ(methods.find("Hidden"), std::string::npos);
}

// With its folder gone the first library file cannot be opened. The single log line shows that the
// writer gives up there and does not try the other two files.
TEST_F(InterfaceGeneratorTest, UnwritableFileLogsAndAnswersZero) {
    std::filesystem::remove_all(tree.Get() + "/" + kGeneratedLibraryFolder);
    ScriptLibraryTest::LibraryLog log;
    GeneratedShapeGroup group;
    EXPECT_EQ(QXInterface::WritePropertyGroupLibrary(&group, "Shape", "PropertyShape", 0), 0);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"Error Write " + tree.Get() + "/" + kGeneratedLibraryFolder +
                                        "/InterfaceShapePropertyShapeECppMethodDecl.v2.interface"}));
}

TEST_F(InterfaceGeneratorTest, SourceFolderIsTheParentOfTheWorkingFolder) {
    // The working folder is the tree's work folder, so its parent is the tree itself, with no
    // slash at the end.
    EXPECT_EQ(std::string(QXInterface::SourceFolder().GetWindowsPath().GetText()), tree.Get());
}
