// The coding server's port in the running program, given as a user gives it: in the scene file, by
// a script's SetProperty and by its SetTaskYardPort. A port outside 0 to 65535 (but the default -1)
// is refused with one line and listens nowhere; a server that runs stays on its port, and the Port
// reads the port in force. 65535 and 0 (a free port the system picks) are taken without a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../Object/TaskYardComponent/TaskYardTestSupport.h"
#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "foundation/InternString.h"
#include "support/ProgramProcess.h"
#include "support/ProgramProjectTest.h"
#include "support/ProgramScene.h"
#include "support/TestFolders.h"

namespace CodingServerPortRun {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;

// A script class's methods up to the body of its first Update, which finds the "Server" object's
// coding server (server) and names GetTaskYardPort port.
#define FIRST_UPDATE_OF_THE_SERVER                                                               \
    "    def FieldCheck(self):\n"                                                                \
    "        return {}\n"                                                                        \
    "    def OnCreate(self, id):\n"                                                              \
    "        self.done = False\n"                                                                \
    "    def Update(self):\n"                                                                    \
    "        if self.done:\n"                                                                    \
    "            return\n"                                                                       \
    "        self.done = True\n"                                                                 \
    "        holder = GetWorldContainer().FindByName('Server')\n"                                \
    "        server = EngineContainer.FindComponentByType(holder.UID, 'TaskYardComponent', 0)\n" \
    "        port = EngineTaskYardComponent.GetTaskYardPort\n"

// In its first Update: starts the scene's server (its Port from the file), then gives ports by
// SetProperty and SetTaskYardPort, printing the port in use after each and whether the loopback
// answers on the ports a cut port would have listened on. FREE is a port free when the test began.
const char kPorts[] =
    "import socket\n"
    "def vl_answers(port):\n"
    "    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)\n"
    "    s.settimeout(2.0)\n"
    "    try:\n"
    "        s.connect(('127.0.0.1', port))\n"
    "        return 'answers'\n"
    "    except OSError:\n"
    "        return 'silent'\n"
    "    finally:\n"
    "        s.close()\n"
    "class Ports:\n" FIRST_UPDATE_OF_THE_SERVER
    "        read = lambda c: ComponentBase(c).GetProperty('PropertyTaskYard', -1, 'Port', 0)\n"
    "        EngineTaskYardComponent.StartServer(server)\n"
    "        print('Ports: scene %d, 4464 %s' % (port(server), vl_answers(4464)))\n"
    "        for given in (65537, 65536):\n"
    "            ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, given)\n"
    "            EngineTaskYardComponent.StartServer(server)\n"
    "            print('Ports: property %d, in use %d' % (given, port(server)))\n"
    "        print('Ports: 1 %s' % vl_answers(1))\n"
    "        ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, FREE)\n"
    "        EngineTaskYardComponent.StartServer(server)\n"
    "        print('Ports: free in use %s' % (port(server) == FREE))\n"
    "        for given in (-2, 70000):\n"
    "            EngineTaskYardComponent.SetTaskYardPort(server, given)\n"
    "            print('Ports: set %d, in use free %s, %s' % (given, port(server) == FREE, "
    "vl_answers(FREE)))\n"
    "        ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, 70000)\n"
    "        print('Ports: property 70000 reads free %s' % (read(server) == FREE))\n"
    "        ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, 0)\n"
    "        print('Ports: zero bound %s, %s' % (port(server) not in (0, FREE), vl_answers(port(server))))\n"
    "        EngineTaskYardComponent.CloseServer(server)\n"
    "        ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, 65535)\n"
    "        EngineTaskYardComponent.SetTaskYardPort(server, 65535)\n"
    "        print('Ports: 65535 reads %d' % read(server))\n";

// In its first Update: the answers of StartServer, GetTaskYardPort and SetProperty of the Port, a
// port that listens beside one another socket holds at 127.0.0.1 (TAKEN), and a refused Port beside
// taken ones.
const char kAnswers[] =
    "class Answers:\n" FIRST_UPDATE_OF_THE_SERVER
    "        start = EngineTaskYardComponent.StartServer\n"
    "        give = lambda p: ComponentBase(server).SetProperty('PropertyTaskYard', -1, 'Port', 0, p)\n"
    "        print('Answers: never started %d' % port(server))\n"
    "        print('Answers: give free %d' % give(FREE))\n"
    "        print('Answers: free start %d, again is free %s, in use is free %s' % (start(server), "
    "start(server) == FREE, port(server) == FREE))\n"
    "        print('Answers: give 70000 %d, in use is free %s' % (give(70000), port(server) == FREE))\n"
    "        EngineTaskYardComponent.CloseServer(server)\n"
    "        print('Answers: closed, in use is free %s' % (port(server) == FREE))\n"
    "        print('Answers: give taken %d' % give(TAKEN))\n"
    "        print('Answers: taken start %d, in use %d' % (start(server), port(server)))\n";

// The script text with each placeholder replaced by its number.
std::string Filled(std::string script, const std::vector<std::pair<std::string, int>>& numbers) {
    for (const auto& [name, number] : numbers)
        for (size_t at = script.find(name); at != std::string::npos; at = script.find(name, at))
            script.replace(at, name.size(), std::to_string(number));
    return script;
}

class CodingServerPortRunTest : public TestSupport::ProgramProjectTest {
protected:
    // Runs two frames of a scene with the "Server" object's coding server (its Port as given, or
    // the default) and the script on the camera.
    TestSupport::Outcome Run(const std::string& name, const std::string& script, const char* port) {
        std::ofstream(project + "/Scripts/" + name + ".py", std::ios::binary)
            << script << ProgramScene::kIdleReactions;
        const std::string scene = "Scenes/" + name + ".fsf";
        const std::string scriptPath = "$project/Scripts/" + name + ".py";
        if (!ProgramScene::Write(project + "/" + scene, [&](Container* root, Container* camera) {
                Container* holder = ProgramScene::AddObject(root, "Server", "0,0,0");
                auto* server = holder->CreateComponent(InternString("TaskYardComponent"));
                return (port == nullptr || ProgramScene::SetNamedValue(server, "Port", port)) &&
                       ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")),
                                                   "Script", scriptPath.c_str());
            }))
            return {};
        return TestSupport::RunProgram(TestSupport::BuiltProgram(), scratch / "run", project, scene,
                                       {"VISTALEAF_FRAMES=2"});
    }
};

TEST_F(CodingServerPortRunTest, StartAndPortAnswerWhatTheServerDid) {
    const TaskYardTest::HeldPort taken;
    ASSERT_TRUE(taken.IsHeld());
    const TestSupport::Outcome outcome = Run(
        "Answers", Filled(kAnswers, {{"FREE", TaskYardTest::FreePort()}, {"TAKEN", taken.Port()}}), nullptr);
    ASSERT_EQ(0, outcome.status) << outcome.log;
    for (const char* printed :
         {"Answers: never started -1", "Answers: give free 1",
          "Answers: free start 0, again is free True, in use is free True",
          "Answers: give 70000 0, in use is free True", "Answers: closed, in use is free True",
          "Answers: give taken 1", "Answers: taken start -1, in use -1"})
        EXPECT_EQ(outcome.CountLines(printed), 1) << printed << "\n" << outcome.log;
    const std::string cannot = "TaskYard: cannot listen on 127.0.0.1 port " + std::to_string(taken.Port());
    EXPECT_EQ(outcome.CountLines(cannot), 1) << outcome.log;
}

TEST_F(CodingServerPortRunTest, APortOutsideSixteenBitsListensNowhereAndSaysSo) {
    const int freePort = TaskYardTest::FreePort();
    const std::string free = std::to_string(freePort);
    const TestSupport::Outcome outcome = Run("Ports", Filled(kPorts, {{"FREE", freePort}}), "70000");
    ASSERT_EQ(0, outcome.status) << outcome.log;
    // The script's prints, each once (the echoed source of the script holds its formats instead).
    for (const char* printed :
         {"Ports: scene -1, 4464 silent", "Ports: property 65537, in use -1",
          "Ports: property 65536, in use -1", "Ports: 1 silent", "Ports: free in use True",
          "Ports: set -2, in use free True, answers", "Ports: set 70000, in use free True, answers",
          "Ports: property 70000 reads free True", "Ports: zero bound True, answers",
          "Ports: 65535 reads 65535"})
        EXPECT_EQ(outcome.CountLines(printed), 1) << printed << "\n" << outcome.log;
    // One line for each refused port, naming it: a refused write leaves the Port as it was (the
    // scene's own refused 70000, which each start refuses again, or the free port in use); the
    // ends of the range, 65535 and 0, say nothing.
    for (const std::string& line : {std::string("port 65537 is outside 0 to 65535; the port stays 70000"),
                                    std::string("port 65536 is outside 0 to 65535; the port stays 70000"),
                                    "port -2 is outside 0 to 65535; the port stays " + free,
                                    "port 70000 is outside 0 to 65535; the port stays " + free,
                                    "port 70000 is outside 0 to 65535; the server stays on port " + free})
        EXPECT_EQ(outcome.CountLines(line), 1) << line << "\n" << outcome.log;
    EXPECT_EQ(outcome.CountLines("port 70000 is outside 0 to 65535; no server started"), 3) << outcome.log;
    EXPECT_EQ(outcome.CountLines("TaskYard: "), 8) << "no line for 65535 or 0\n" << outcome.log;
}

#undef FIRST_UPDATE_OF_THE_SERVER

}  // namespace CodingServerPortRun
