// Records of a newer version than this engine writes are refused, naming the reader's source
// file and line, for the UI, shader-tester and panorama classes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Object/Hotspot/Hotspot.h"
#include "Object/ObjectGpuFixture.h"
#include "Object/Panorama/Panorama.h"
#include "Object/ShaderTester/ShaderTester.h"
#include "Object/UI/UIComponent.h"
#include "Object/UI/UIImage.h"
#include "foundation/Archive.h"
#include "foundation/MemFile.h"

using namespace Tovra;

namespace {

class NewerRecordTest : public ObjectTest::ObjectGpuTest {};

// Each record holds nothing but its two-byte version, so Load has to give up at the version check,
// before any field is read.
TEST_F(NewerRecordTest, VersionTwoFailsWithTheSourceAndLine) {
    const struct {
        // The object is made inside the loop and freed at the end of its pass, so none outlives
        // the fixture's device.
        std::function<Component::ComponentBase*()> make;
        const char* where;
    } cases[] = {
        {[] { return new UI::UIComponent; }, "Program Object\\UI\\UIComponent Line 85"},
        {[] { return new UI::UIImage; }, "Program Object\\UI\\UIImage Line 131"},
        {[] { return new Scene::ShaderTester; }, "Program Object\\ShaderTester\\ShaderTester Line 458"},
        {[] { return new Scene::Hotspot; }, "Program Object\\Hotspot\\Hotspot Line 301"},
        {[] { return new Scene::Panorama; }, "Program Object\\Panorama\\Panorama Line 555"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Component::ComponentBase> object(c.make());
        FileIO::MemFile file;
        const uint16_t version = 2;
        file.Write(&version, 2);
        // Writing leaves the position behind the version; without the rewind Load would start at
        // the end of the data.
        file.Rewind();
        FileIO::Archive ar(&file);
        EXPECT_FALSE(object->Load(ar)) << c.where;
        const std::string error = ar.GetErrorText().GetText();
        // The error must name both versions and the place. The expected places contain line
        // numbers, so moving the check within a reader's source means changing the table above.
        EXPECT_NE(error.find("Version 2(current 1)"), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

}  // namespace
