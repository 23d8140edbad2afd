// The coding server's port in the running program, given as a user gives it: in the scene file, by
// a script's SetProperty and by its SetTaskYardPort. A port outside 0 to 65535 (but the default -1)
// is refused with one line and listens nowhere; a server that runs stays on its port, and the Port
// reads the port in force. 65535 and 0 (a free port the system picks) are taken without a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
    "class Ports:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.done = False\n"
    "    def Update(self):\n"
    "        if self.done:\n"
    "            return\n"
    "        self.done = True\n"
    "        holder = GetWorldContainer().FindByName('Server')\n"
    "        server = EngineContainer.FindComponentByType(holder.UID, 'TaskYardComponent', 0)\n"
    "        port = EngineTaskYardComponent.GetTaskYardPort\n"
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

using CodingServerPortRunTest = TestSupport::ProgramProjectTest;

TEST_F(CodingServerPortRunTest, APortOutsideSixteenBitsListensNowhereAndSaysSo) {
    std::string script = kPorts;
    const std::string free = std::to_string(TaskYardTest::FreePort());
    for (size_t at = script.find("FREE"); at != std::string::npos; at = script.find("FREE", at))
        script.replace(at, 4, free);
    std::ofstream(project + "/Scripts/Ports.py", std::ios::binary) << script << ProgramScene::kIdleReactions;
    ASSERT_TRUE(ProgramScene::Write(project + "/Scenes/ports.fsf", [](Container* root, Container* camera) {
        Container* holder = ProgramScene::AddObject(root, "Server", "0,0,0");
        return ProgramScene::SetNamedValue(holder->CreateComponent(InternString("TaskYardComponent")), "Port",
                                           "70000") &&
               ProgramScene::SetNamedValue(camera->CreateComponent(InternString("ScriptComponent")), "Script",
                                           "$project/Scripts/Ports.py");
    }));
    const TestSupport::Outcome outcome = TestSupport::RunProgram(
        TestSupport::BuiltProgram(), scratch / "run", project, "Scenes/ports.fsf", {"VISTALEAF_FRAMES=2"});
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

}  // namespace CodingServerPortRun
