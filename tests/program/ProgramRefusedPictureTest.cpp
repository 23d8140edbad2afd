// Pictures that their readers refuse, named by a scene or by a script that adds their holders, are
// told about in one line each however often the engine tries them; a picture a script names for a
// holder it adds is decoded once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../Resource/BmpTestSupport.h"
#include "../Resource/PsdTestSupport.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace ProgramRefusedPicture {

// Adds two holders, a Cube each, and names a hostile Photoshop canvas for one and a picture that
// loads for the other. The names are joined at run time: the script's text, which the log shows,
// holds neither.
const char kScript[] =
    "class Namer:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        for name in ('canvas.' + 'psd', 'good.' + 'png'):\n"
    "            holder = EngineContainer.AddNewChild(id)\n"
    "            EngineContainer.AddNewComponent(holder, 'TransformGroup')\n"
    "            cube = EngineContainer.AddNewComponent(holder, 'Cube')\n"
    "            EngineComponentBase.SetProperty(cube, 'Material', -1, 'TextureDiffuse', 0, "
    "'$project/Assets/' + name)\n"
    "    def Update(self):\n"
    "        pass\n";

int LinesNaming(const std::string& log, const std::string& name, const char* start = nullptr) {
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool started = start == nullptr || line.rfind(start, 0) == 0;
        const bool note = line.rfind("Open Texture ", 0) == 0;
        count += line.find(name) != std::string::npos && (start != nullptr ? started : !note) ? 1 : 0;
    }
    return count;
}

void Write(const std::string& file, const TexImageTest::Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace ProgramRefusedPicture

using namespace ProgramRefusedPicture;

TEST(ProgramRefusedPictureTest, ThePsdCanvasAScriptNamesAndTheBombGroundGetOneLineEach) {
    if (!std::filesystem::exists(TestSupport::BuiltProgram())) {
        GTEST_SKIP() << TestSupport::BuiltProgram() << " is built with the tests";
    }
    TestSupport::ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "run/docs");
    const std::string project = scratch / "project";
    // The ground: a BMP header claiming 65536 x 65536 pixels, under the name of a PNG.
    TexImageTest::BmpLayout bomb;
    bomb.width = bomb.height = 65536;
    bomb.bits = 32;
    bomb.data = {1, 2, 3, 4};
    Write(project + "/Assets/Textures/ground.png", TexImageTest::MakeBmp(bomb));
    Write(project + "/Assets/canvas.psd", TexImageTest::OnePixelLayerPsd(1024, 50000));
    TexImage::TextureImagePNG good;
    ASSERT_TRUE(good.Create(4, 4, 32, 6));
    FileIO::Path goodPath;
    goodPath.SetAbsolute((project + "/Assets/good.png").c_str());
    ASSERT_TRUE(good.Save(goodPath, BasicType::String("png")));
    std::filesystem::create_directories(project + "/Scripts");
    std::ofstream(project + "/Scripts/Namer.py", std::ios::binary)
        << ProgramRefusedPicture::kScript << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/pictures.fsf", [](Component::Container* root, auto*) {
        Component::Container* ground = ProgramScene::AddObject(root, "Ground", "0,-1,0");
        Component::Container* namer = ProgramScene::AddObject(root, "Namer", "0,0,0");
        return ProgramScene::SetNamedValue(ground->CreateComponent(BasicType::InternString("Cube")),
                                           "TextureDiffuse", "$project/Assets/Textures/ground.png") &&
               ProgramScene::SetNamedValue(namer->CreateComponent(BasicType::InternString("ScriptComponent")),
                                           "Script", "$project/Scripts/Namer.py");
    }));
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/pictures.fsf", {"VISTALEAF_FRAMES=2"});
    ASSERT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, LinesNaming(outcome.log, "canvas.psd")) << outcome.log;
    EXPECT_EQ(1, LinesNaming(outcome.log, "ground.png")) << outcome.log;
    EXPECT_EQ(0, LinesNaming(outcome.log, "good.png")) << outcome.log;
    // Each decode of a PNG begins with its note.
    EXPECT_EQ(1, LinesNaming(outcome.log, "good.png", "Open Texture ")) << outcome.log;
}
