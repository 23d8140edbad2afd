// Names from the command line or the project that are no regular file (a FIFO as the scene, the
// window's icon, a sound, a video, a texture, a model, a script or the settings) get one line and
// the program goes on: opening them never waits for a writer. Files the program writes inside the
// project are never written through a link the project ships, nor into a FIFO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "foundation/InternString.h"
#include "foundation/Path.h"
#include "support/FifoWatch.h"
#include "support/FileKinds.h"
#include "support/ProgramProcess.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

using namespace Tovra;

namespace ProgramSpecialFiles {

using TestSupport::BuiltProgram;
using TestSupport::FifoWatch;
using TestSupport::Outcome;

// A script that plays its object's sound and logs each frame it is updated in: the run went on past
// what it was given. The texts are joined at run time, so that the script's own text, which the
// log shows, holds neither the file names nor the line.
const char kTickerScript[] =
    "class Ticker:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        Sound(EngineContainer.FindComponentByType(id, 'Sound', 0)).Play()\n"
    "    def Update(self):\n"
    "        EngineDebugger.Log('Ticker: ' + 'update\\n')\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// The same script that first names a FIFO as the Sound's file and as the Cube's texture.
const char kFifoSetterScript[] =
    "class Setter:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        sound = EngineContainer.FindComponentByType(id, 'Sound', 0)\n"
    "        ComponentBase(sound).SetProperty('Sound', -1, 'SoundFilePath', 0, '$project/Assets/pipe.' + "
    "'mp3')\n"
    "        box = EngineContainer.FindComponentByType(id, 'Cube', 0)\n"
    "        ComponentBase(box).SetProperty('Material', -1, 'TextureDiffuse', 0, '$project/Assets/pipe.' + "
    "'mp4')\n"
    "        Sound(sound).Play()\n"
    "    def Update(self):\n"
    "        EngineDebugger.Log('Ticker: ' + 'update\\n')\n"
    "    def OnDestroy(self):\n"
    "        pass\n";

// Lines that name the file, but for the notes the loaders write before every attempt ("Open
// Texture NAME"): a refused file is told about in one of them however often it is tried.
int LinesNamingBesidesNotes(const Outcome& outcome, const std::string& name) {
    std::istringstream lines(outcome.log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        bool note = false;
        for (const char* start : {"Open Texture ", "Open Video ", "Loading Actor Python "})
            note = note || line.rfind(start, 0) == 0;
        count += !note && line.find(name) != std::string::npos ? 1 : 0;
    }
    return count;
}

Component::ContainerComponent* AddComponent(Component::Container* object, const char* className) {
    return object->CreateComponent(BasicType::InternString(className));
}

class ProgramSpecialFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BuiltProgram())) {
            GTEST_SKIP() << BuiltProgram() << " is built with the tests";
        }
        std::filesystem::create_directories(scratch / "run/docs");
    }
    Outcome Run(const std::string& project, const std::string& scene, const std::vector<std::string>& fifos,
                const std::vector<std::string>& options, int frames = 1) {
        std::vector<std::unique_ptr<FifoWatch>> watches;
        for (const std::string& fifo : fifos)
            watches.emplace_back(new FifoWatch(fifo));
        const auto start = std::chrono::steady_clock::now();
        Outcome outcome = TestSupport::RunProgram(BuiltProgram(), scratch / "run", project, scene,
                                                  {"VISTALEAF_FRAMES=" + std::to_string(frames)}, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t i = 0; i < fifos.size(); ++i)
            EXPECT_FALSE(watches[i]->Released()) << "the program waited in the open of " << fifos[i];
        std::printf("run of %s: %.2f s\n", scene.c_str(), seconds);
        return outcome;
    }
    void WriteScript(const std::string& project, const char* name, const char* text) {
        std::filesystem::create_directories(project + "/Scripts");
        std::ofstream(project + "/Scripts/" + name, std::ios::binary) << text;
    }
    // A project whose scene has a Kinect image, which writes Temp/Chromakey.conf when it goes, and a
    // cube with a 100 x 60 texture, whose converted 64 x 32 copy goes to Temp/Converted/Assets_odd.png;
    // with writers 2 a second object does the same with Assets/odd2.png.
    void MakeWritingProject(const std::string& project, int writers = 1) {
        TexImage::TextureImagePNG odd;
        ASSERT_TRUE(odd.Create(100, 60, 32, 6));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                odd.SetPixelRGBA(x, y, 200, 40, 40, 255);
        for (const char* name : {"odd", "odd2"}) {
            FileIO::Path oddPath;
            oddPath.SetAbsolute((project + "/Assets/" + name + ".png").c_str());
            oddPath.GetFolder().CreateFolders();
            ASSERT_TRUE(odd.Save(oddPath, BasicType::String("png")));
        }
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/writes.fsf", [writers](Component::Container* root, Component::Container*) {
                bool made = true;
                for (int i = 0; i < writers; ++i) {
                    Component::Container* object = ProgramScene::AddObject(
                        root, i == 0 ? "Writer" : "Writer2", i == 0 ? "0,0,0" : "2,0,0");
                    AddComponent(object, "KinectImageComponent");
                    made = made && ProgramScene::SetNamedValue(
                                       AddComponent(object, "Cube"), "TextureDiffuse",
                                       i == 0 ? "$project/Assets/odd.png" : "$project/Assets/odd2.png");
                }
                return made;
            }));
    }
    void MakeFifo(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    }

    TestSupport::ScratchFolder scratch;
};

}  // namespace ProgramSpecialFiles

using namespace ProgramSpecialFiles;

TEST_F(ProgramSpecialFilesTest, AFifoAsTheSceneGetsOneLineAndTheRunEnds) {
    const std::string project = scratch / "project";
    const std::string pipe = project + "/Scenes/pipe.fsf";
    MakeFifo(pipe);
    const Outcome outcome = Run(project, "Scenes/pipe.fsf", {pipe}, {});
    EXPECT_LT(outcome.status, 128) << outcome.log;  // ended, not killed
    EXPECT_EQ(1, outcome.CountLines("is not a regular file")) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("The scene Scenes/pipe.fsf could not be loaded: " + pipe +
                                    " is not a regular file, not a scene file"))
        << outcome.log;
}

TEST_F(ProgramSpecialFilesTest, AFifoAsTheWindowIconGetsOneLineAndTheSceneRuns) {
    const std::string project = scratch / "Demo";
    std::filesystem::copy(VL_SOURCE_DIR "/samples/Demo", project, std::filesystem::copy_options::recursive);
    const std::string pipe = project + "/Assets/Pipe.ico";
    MakeFifo(pipe);
    const Outcome outcome = Run(project, "Scenes/demo.fsf", {pipe}, {"NAME:Pipe"});
    EXPECT_EQ(0, outcome.status) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("File " + pipe + " is not a regular file")) << outcome.log;
    EXPECT_EQ(1, outcome.CountLines("Pipe.ico")) << outcome.log;
    EXPECT_EQ(0, outcome.CountLines("could not be loaded")) << outcome.log;
}

// A sound and a video texture named by the scene or set by a script: their libraries never get
// the name to open themselves, so a FIFO there is refused with one line and the frames go on.
TEST_F(ProgramSpecialFilesTest, AFifoAsAnMp3SoundOrAnMp4VideoGetsOneLineAndTheRunGoesOn) {
    const struct {
        const char* what;
        bool fromScript;
    } cases[] = {{"named by the scene", false}, {"set by a script", true}};
    constexpr int kFrames = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = scratch / (c.fromScript ? "scripted" : "scene");
        const std::string sound = project + "/Assets/pipe.mp3";
        const std::string video = project + "/Assets/pipe.mp4";
        MakeFifo(sound);
        MakeFifo(video);
        WriteScript(project, "Ticker.py", kTickerScript);
        WriteScript(project, "Setter.py", kFifoSetterScript);
        const bool fromScript = c.fromScript;
        ASSERT_TRUE(ProgramScene::Write(
            project + "/Scenes/media.fsf",
            [fromScript](Component::Container* root, Component::Container* camera) {
                AddComponent(camera, "Listener");
                Component::Container* speaker = ProgramScene::AddObject(root, "Speaker", "0,0,0");
                Component::ContainerComponent* player = AddComponent(speaker, "Sound");
                Component::ContainerComponent* box = AddComponent(speaker, "Cube");
                return (fromScript ||
                        (ProgramScene::SetNamedValue(player, "SoundFilePath", "$project/Assets/pipe.mp3") &&
                         ProgramScene::SetNamedValue(box, "TextureDiffuse", "$project/Assets/pipe.mp4"))) &&
                       ProgramScene::SetNamedValue(
                           AddComponent(speaker, "ScriptComponent"), "Script",
                           fromScript ? "$project/Scripts/Setter.py" : "$project/Scripts/Ticker.py");
            }));
        const Outcome outcome = Run(project, "Scenes/media.fsf", {sound, video}, {}, kFrames);
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(sound)) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines("File " + sound + " is not a regular file")) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(video)) << outcome.log;
        EXPECT_EQ(1, outcome.CountLines("File " + video + " is not a regular file")) << outcome.log;
        EXPECT_EQ(1, LinesNamingBesidesNotes(outcome, "pipe.mp3")) << outcome.log;
        EXPECT_EQ(1, LinesNamingBesidesNotes(outcome, "pipe.mp4")) << outcome.log;
        EXPECT_EQ(kFrames, outcome.CountLines("Ticker: update")) << outcome.log;
        EXPECT_TRUE(TestSupport::IsFifo(sound) && TestSupport::IsFifo(video));
    }
}

// A file the engine tries more than once (a texture, a model, a script) and the settings file: one
// line each, however often they are tried; the settings are not replaced by a file of defaults.
TEST_F(ProgramSpecialFilesTest, AFifoTextureModelScriptOrSettingsFileGetsExactlyOneLine) {
    const std::string project = scratch / "project";
    const std::string texture = project + "/Assets/pipe.png";
    const std::string model = project + "/Assets/pipe.ffbx";
    const std::string script = project + "/Scripts/Pipe.py";
    const std::string settings = scratch / "run/docs/quillmere/Engine.Config";
    for (const std::string& fifo : {texture, model, script, settings})
        MakeFifo(fifo);
    ASSERT_TRUE(ProgramScene::Write(
        project + "/Scenes/pipes.fsf", [](Component::Container* root, Component::Container*) {
            Component::Container* object = ProgramScene::AddObject(root, "Pipes", "0,0,0");
            return ProgramScene::SetNamedValue(AddComponent(object, "Cube"), "TextureDiffuse",
                                               "$project/Assets/pipe.png") &&
                   ProgramScene::SetNamedValue(AddComponent(object, "Fbx"), "FbxFile",
                                               "$project/Assets/pipe.ffbx") &&
                   ProgramScene::SetNamedValue(AddComponent(object, "ScriptComponent"), "Script",
                                               "$project/Scripts/Pipe.py");
        }));
    const Outcome outcome = Run(project, "Scenes/pipes.fsf", {texture, model, script, settings}, {}, 2);
    EXPECT_EQ(0, outcome.status) << outcome.log;
    for (const std::string& fifo : {texture, model, script, settings}) {
        const std::string name = std::filesystem::path(fifo).filename().string();
        EXPECT_EQ(1, LinesNamingBesidesNotes(outcome, name)) << name << "\n" << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(fifo)) << fifo << "\n" << outcome.log;
        EXPECT_TRUE(TestSupport::IsFifo(fifo)) << fifo << " is left as it is";
    }
    EXPECT_EQ(1, outcome.CountLines("Engine configuration " + settings +
                                    " is not a regular file, left as it is; running with the defaults."))
        << outcome.log;
}

// The converted copy of a texture whose sides are no powers of two and the chroma-key settings a
// Kinect image writes when it goes: a link the project ships at either name is left as it is and the
// file it points to outside the project stays unchanged; a FIFO there never holds the run.
TEST_F(ProgramSpecialFilesTest, FilesWrittenInTheProjectGoNeitherThroughALinkNorIntoAFifo) {
    enum class Kind { kLink, kFifo };
    const struct {
        const char* what;
        Kind kind;
        const char* line;
    } cases[] = {{"links", Kind::kLink, " is a link, not written"},
                 {"FIFOs", Kind::kFifo, " is not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = scratch / c.what;
        const std::string converted = project + "/Temp/Converted/Assets_odd.png";
        const std::string chromakey = project + "/Temp/Chromakey.conf";
        const std::string outside = scratch / (std::string(c.what) + "-outside.txt");
        std::ofstream(outside, std::ios::binary) << "the user's own file";
        std::filesystem::create_directories(project + "/Temp/Converted");
        for (const std::string& name : {converted, chromakey}) {
            if (c.kind == Kind::kLink)
                ASSERT_EQ(::symlink(outside.c_str(), name.c_str()), 0);
            else
                MakeFifo(name);
        }
        ASSERT_NO_FATAL_FAILURE(MakeWritingProject(project));
        const std::vector<std::string> fifos = c.kind == Kind::kFifo
                                                   ? std::vector<std::string>{converted, chromakey}
                                                   : std::vector<std::string>{};
        const Outcome outcome = Run(project, "Scenes/writes.fsf", fifos, {});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(TestSupport::ReadAll(outside), "the user's own file");
        for (const std::string& name : {converted, chromakey}) {
            EXPECT_EQ(1, LinesNamingBesidesNotes(outcome, name)) << name << "\n" << outcome.log;
            EXPECT_EQ(1, outcome.CountLines("File " + name + c.line)) << name << "\n" << outcome.log;
            EXPECT_TRUE(c.kind == Kind::kLink ? TestSupport::IsLink(name) : TestSupport::IsFifo(name))
                << name << " is left as it is";
        }
    }
}

// Every file under a folder, by its path in the folder, with its bytes; a link is listed by its target.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            files[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = TestSupport::ReadAll(entry.path().string());
        else
            files[name] = "folder";
    }
    return files;
}

// The same writes when a folder on their way is a link the project ships, or a file at their name has
// a second name outside: nothing outside changes and each refusal is told in one line. An ordinary
// project gets both files, and so does one the user names through a link of theirs and "..": the
// files land in the project that is read, not in the folder the text alone would name.
TEST_F(ProgramSpecialFilesTest, FilesWrittenInTheProjectNeverLandOutsideIt) {
    enum class Shipped { kNothing, kTempLink, kConvertedLink, kHardLinks, kNamedThroughLinkAndDotDot };
    const struct {
        const char* what;
        Shipped shipped;
        const char* refused;  // the part of the project named by the one line, after its folder
        const char* line;
        bool chromakeyWritten;
    } cases[] = {
        {"ordinary", Shipped::kNothing, nullptr, nullptr, true},
        {"Temp-link", Shipped::kTempLink, "/Temp", " is a link, nothing is written through it", false},
        {"Converted-link", Shipped::kConvertedLink, "/Temp/Converted",
         " is a link, nothing is written through it", true},
        {"hard-links", Shipped::kHardLinks, nullptr, " has other links, not written", false},
        {"link-dot-dot", Shipped::kNamedThroughLinkAndDotDot, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = scratch / c.what;
        const std::string outside = scratch / (std::string(c.what) + "-outside");
        const std::string converted = project + "/Temp/Converted/Assets_odd.png";
        const std::string chromakey = project + "/Temp/Chromakey.conf";
        // The user's own files, where the written ones would land through the links.
        std::filesystem::create_directories(outside + "/Converted");
        std::ofstream(outside + "/Chromakey.conf", std::ios::binary) << "the user's settings";
        std::ofstream(outside + "/Assets_odd.png", std::ios::binary) << "the user's picture";
        std::ofstream(outside + "/Converted/Assets_odd.png", std::ios::binary) << "the user's picture";
        ASSERT_NO_FATAL_FAILURE(MakeWritingProject(project));
        switch (c.shipped) {
            case Shipped::kNothing:
                break;
            case Shipped::kTempLink:
                ASSERT_EQ(::symlink(outside.c_str(), (project + "/Temp").c_str()), 0);
                break;
            case Shipped::kConvertedLink:
                std::filesystem::create_directories(project + "/Temp");
                ASSERT_EQ(::symlink(outside.c_str(), (project + "/Temp/Converted").c_str()), 0);
                break;
            case Shipped::kHardLinks:
                std::filesystem::create_directories(project + "/Temp/Converted");
                ASSERT_EQ(::link((outside + "/Converted/Assets_odd.png").c_str(), converted.c_str()), 0);
                ASSERT_EQ(::link((outside + "/Chromakey.conf").c_str(), chromakey.c_str()), 0);
                break;
            case Shipped::kNamedThroughLinkAndDotDot:
                // outside/lp leads to a folder beside the project, so outside/lp/../NAME is the
                // project; outside/NAME/Temp is where the text alone leads.
                std::filesystem::create_directories(project + "-sibling");
                std::filesystem::create_directories(outside + "/" + c.what + "/Temp");
                ASSERT_EQ(::symlink((project + "-sibling").c_str(), (outside + "/lp").c_str()), 0);
                break;
        }
        const std::string named =
            c.shipped == Shipped::kNamedThroughLinkAndDotDot ? outside + "/lp/../" + c.what : project;
        const std::map<std::string, std::string> before = FilesUnder(outside);
        const Outcome outcome = Run(named, "Scenes/writes.fsf", {}, {});
        EXPECT_EQ(0, outcome.status) << outcome.log;
        EXPECT_EQ(FilesUnder(outside), before) << "nothing outside the project changes";
        if (c.shipped == Shipped::kHardLinks) {
            for (const std::string& name : {converted, chromakey})
                EXPECT_EQ(1, outcome.CountLines("File " + name + c.line)) << name << "\n" << outcome.log;
            EXPECT_EQ(2, outcome.CountLines(c.line)) << outcome.log;
        } else if (c.refused) {
            EXPECT_EQ(1, outcome.CountLines("Folder " + project + c.refused + c.line)) << outcome.log;
            EXPECT_EQ(1, outcome.CountLines(c.line)) << outcome.log;
        }
        if (c.shipped == Shipped::kNothing || c.shipped == Shipped::kNamedThroughLinkAndDotDot) {
            // The copy a power of two on each side, as the cube's texture needs it.
            TexImage::TextureImagePNG copy;
            FileIO::Path copyPath;
            copyPath.SetAbsolute(converted.c_str());
            EXPECT_TRUE(copy.Load(copyPath)) << outcome.log;
            EXPECT_EQ(copy.GetWidth(), 64);
            EXPECT_EQ(copy.GetHeight(), 32);
        }
        if (c.chromakeyWritten) {
            EXPECT_EQ(TestSupport::ReadAll(chromakey).rfind("BlueHigh : ", 0), 0u)
                << "the settings are written in the project: " << outcome.log;
        }
    }
}

// A project that takes no write (a read-only folder, something else where Temp or Temp/Converted
// would be): the run goes on, and what was not kept is told once, with the system's reason, though
// two textures are converted and two Kinect images go.
TEST_F(ProgramSpecialFilesTest, AProjectThatTakesNoWriteRunsOnAndTellsOnceWhatWasNotWritten) {
    enum class Obstacle { kFifoAtConverted, kFileAtTemp, kReadOnly };
    const struct {
        const char* what;
        Obstacle obstacle;
        const char* convertedReason;
        const char* chromakeyReason;  // null: the settings are written
    } cases[] = {
        {"fifo-at-converted", Obstacle::kFifoAtConverted, "Not a directory", nullptr},
        {"file-at-temp", Obstacle::kFileAtTemp, "Not a directory", "Not a directory"},
        // Last: it is skipped where no user without root's rights can run it.
        {"read-only", Obstacle::kReadOnly, "Permission denied", "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = scratch / c.what;
        ASSERT_NO_FATAL_FAILURE(MakeWritingProject(project, 2));
        switch (c.obstacle) {
            case Obstacle::kFifoAtConverted:
                MakeFifo(project + "/Temp/Converted");
                break;
            case Obstacle::kFileAtTemp:
                std::ofstream(project + "/Temp", std::ios::binary) << "a file, not a folder";
                break;
            case Obstacle::kReadOnly:
                std::filesystem::create_directories(project + "/Temp");
                break;
        }
        Outcome outcome;
        if (c.obstacle != Obstacle::kReadOnly) {
            outcome = Run(project, "Scenes/writes.fsf", {}, {});
        } else if (::geteuid() != 0) {
            for (const std::string& folder : {project, project + "/Temp"})
                std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::remove);
            outcome = Run(project, "Scenes/writes.fsf", {}, {});
            for (const std::string& folder : {project, project + "/Temp"})
                std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add);
        } else {
            // Root writes into any folder: the program runs as nobody, the project left root's.
            if (::access("/usr/bin/setpriv", X_OK) != 0)
                GTEST_SKIP() << "the read-only project needs setpriv to run the program as nobody";
            std::filesystem::permissions(scratch.Get(), std::filesystem::perms::others_exec,
                                         std::filesystem::perm_options::add);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch / "run"))
                ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
            ASSERT_EQ(::chown((scratch / "run").c_str(), 65534, 65534), 0);
            outcome =
                TestSupport::RunTool("/usr/bin/setpriv",
                                     {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                      BuiltProgram(), project, "Scenes/writes.fsf"},
                                     scratch / "run",
                                     {"VISTALEAF_FRAMES=1", "XDG_DOCUMENTS_DIR=" + (scratch / "run/docs"),
                                      "HOME=" + (scratch / "run")});
            if (outcome.log.rfind("setpriv", 0) == 0)
                GTEST_SKIP() << "nobody cannot run the program here: " << outcome.log;
        }
        EXPECT_EQ(0, outcome.status) << outcome.log;
        const std::string converted = project + "/Temp/Converted";
        const std::string chromakey = project + "/Temp/Chromakey.conf";
        EXPECT_EQ(1,
                  outcome.CountLines("Converted images could not be written in " + converted + ": " +
                                     c.convertedReason + "; each texture is converted again when it loads."))
            << outcome.log;
        EXPECT_EQ(1, outcome.CountLines(converted)) << outcome.log;
        if (c.chromakeyReason) {
            EXPECT_EQ(1, outcome.CountLines("Chroma-key settings " + chromakey + " could not be written: " +
                                            c.chromakeyReason + "; they last only for this run."))
                << outcome.log;
            EXPECT_EQ(1, outcome.CountLines(chromakey)) << outcome.log;
        } else {
            EXPECT_EQ(TestSupport::ReadAll(chromakey).rfind("BlueHigh : ", 0), 0u) << outcome.log;
        }
        EXPECT_EQ(c.obstacle == Obstacle::kFifoAtConverted, TestSupport::IsFifo(converted));
        EXPECT_EQ(c.obstacle == Obstacle::kFileAtTemp, std::filesystem::is_regular_file(project + "/Temp"));
    }
}
