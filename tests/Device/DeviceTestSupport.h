#pragma once
// The device tests' fixtures: a log capture, files written by hand, "RemapData.dat" written with
// the engine's archive, the simulated plug-in's test exports, and one "devicedb" tree per test
// process that the program folder points at (the database and the remap table are read once per
// process, so every client and component test shares it).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Device/Database/VRDeviceLookup.h"
#include "Device/Message/VRMessage.h"
#include "Device/Remap/RemapData.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/DefaultFolders.h"
#include "foundation/File.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "platform/dylib/DynamicLibrary.h"
#include "support/ScratchFolderSource.h"
#include "support/TestFolders.h"

namespace DeviceTest {

class DeviceLogCapture : public Tovra::Debugger::LoggerHandler {
public:
    DeviceLogCapture() { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
    ~DeviceLogCapture() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.emplace_back(line);
        return true;
    }
    bool Has(const std::string& line) const {
        for (const std::string& logged : lines) {
            if (logged == line)
                return true;
        }
        return false;
    }
    int CountContaining(const std::string& part) const {
        int count = 0;
        for (const std::string& logged : lines)
            count += logged.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    std::vector<std::string> lines;
};

inline void WriteTextFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct RemapRecord {
    std::string sourceId, secondText, targetId;
};

// version, count, records: written through the engine's archive as the installer's tool would.
inline void WriteRemapFile(const std::string& path, const std::vector<RemapRecord>& records,
                           uint32_t version = 1) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Tovra::FileIO::File file;
    Tovra::FileIO::Path target(path.c_str());
    ASSERT_TRUE(file.Open(target, Tovra::FileIO::File::kWrite | Tovra::FileIO::File::kBinary));
    Tovra::FileIO::Archive ar(&file);
    ar.WriteUInt32(version);
    ar.WriteInt32(static_cast<int32_t>(records.size()));
    for (const RemapRecord& record : records) {
        Tovra::Remap::RemapData data;
        data.sourceId = record.sourceId.c_str();
        data.secondText = record.secondText.c_str();
        data.targetId = record.targetId.c_str();
        data.fourthText = "kept";
        data.lastByte = 7;
        data.Save(ar);
    }
    file.Close();
}

// Where the build puts the simulated plug-ins: deviceplugin/ beside the test program.
inline std::string BuiltPluginFolder() {
    return Tovra::FileIO::Os::GetExecutableFolder() + "/deviceplugin";
}

inline std::string DeviceFile(const std::string& uuid, const std::string& plugin,
                              const std::string& extra = "") {
    return "<?xml version=\"1.0\"?>\n<device uuid=\"" + uuid + "\">\n  <plugindll>" + plugin +
           "</plugindll>\n" + extra + "</device>\n";
}

// The test exports of one loaded copy of the simulated plug-in.
struct SimulatedPlugin {
    explicit SimulatedPlugin(const std::string& path) {
        module = Tovra::Platform::LoadLibraryFile(path.c_str());
        reset = reinterpret_cast<void (*)()>(Find("SimDeviceReset"));
        setReply = reinterpret_cast<void (*)(const char*, const Tovra::Message::VRMessage*)>(
            Find("SimDeviceSetReply"));
        requestCount = reinterpret_cast<int (*)()>(Find("SimDeviceRequestCount"));
        requestAt = reinterpret_cast<const char* (*)(int)>(Find("SimDeviceRequestAt"));
        loadFolder = reinterpret_cast<const char* (*)()>(Find("SimDeviceLoadFolder"));
        clearReply = reinterpret_cast<void (*)(const char*)>(Find("SimDeviceClearReply"));
        requestParametersAt = reinterpret_cast<const char* (*)(int)>(Find("SimDeviceRequestParametersAt"));
    }
    void* Find(const char* name) const { return Tovra::Platform::FindSymbol(module, name); }
    bool Loaded() const {
        return module && reset && setReply && requestCount && requestAt && loadFolder && clearReply &&
               requestParametersAt;
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        for (int i = 0; i < requestCount(); ++i)
            lines.emplace_back(requestAt(i));
        return lines;
    }

    // The names of the requests sent with SendRecvMessage, in order.
    std::vector<std::string> SentNames() const {
        std::vector<std::string> names;
        for (const std::string& line : Requests()) {
            if (line.rfind("SendRecv ", 0) == 0)
                names.push_back(line.substr(line.find(' ', 9) + 1));
        }
        return names;
    }
    // The parameter text of the last request of that name; empty when there was none.
    std::string LastParameters(const std::string& requestName) const {
        std::string found;
        for (int i = 0; i < requestCount(); ++i) {
            const std::string line = requestAt(i);
            if (line.size() > requestName.size() &&
                line.compare(line.size() - requestName.size() - 1, std::string::npos, " " + requestName) == 0)
                found = requestParametersAt(i);
        }
        return found;
    }

    Tovra::Platform::ModuleHandle module = nullptr;
    void (*reset)() = nullptr;
    void (*clearReply)(const char*) = nullptr;
    const char* (*requestParametersAt)(int) = nullptr;
    void (*setReply)(const char*, const Tovra::Message::VRMessage*) = nullptr;
    int (*requestCount)() = nullptr;
    const char* (*requestAt)(int) = nullptr;
    const char* (*loadFolder)() = nullptr;
};

// The devicedb of the client and component tests, under the program folder of this process:
//   Categories.xml               the category tree
//   sim/       SimDevice.so and SIM-OK, SIM-REFUSE, SIM-ZERO, SIM-TARGET (blanks around the name)
//   noopen/    SimDeviceNoOpen.so and SIM-NOOPEN
//   closefalse/ SimDeviceCloseFalse.so and SIM-CLOSEFALSE
//   broken/    Broken.so, a text file, and SIM-BROKEN
//   escape/    SIM-ESCAPE and SIM-ABSOLUTE, whose plug-ins lie outside their folder
//   outside/   Escape.so (a copy of SimDeviceNoOpen.so), which no device may load
//   RemapData.dat  SIM-OLD -> SIM-TARGET
class SharedDeviceTree {
public:
    static SharedDeviceTree& Get() {
        static SharedDeviceTree tree;
        return tree;
    }

    std::string Folder(const std::string& name) const { return devicedb + "/" + name; }
    // Loaded on first use: the first load of the plug-in in the process must be a client's.
    SimulatedPlugin& Simulated() {
        if (!simulated)
            simulated.reset(new SimulatedPlugin(Folder("sim/SimDevice.so")));
        return *simulated;
    }

    // Points the default folders at this tree again, for a test program whose other tests point
    // them elsewhere.
    void UseFolders() const {
        Tovra::FileIO::DefaultFolders::SetSource(std::unique_ptr<Tovra::FileIO::OsFolderSource>(
            new TestSupport::ScratchFolderSource(scratch.Get())));
    }

    // The process's device database is read once, at the first lookup, under the program folder of
    // that moment: where another test of the program looked a device up first, it holds none of this
    // tree's devices, which are read into it then.
    void UseDatabase() const {
        Tovra::Device::VRDeviceLookup& lookup = Tovra::Device::VRDeviceLookup::Instance();
        if (lookup.FindDevice("SIM-OK") == nullptr)
            lookup.GetImpl().LoadDatabase(devicedb);
    }

    std::string programFolder;
    std::string devicedb;

private:
    SharedDeviceTree() {
        programFolder = scratch / "cwd";
        devicedb = programFolder + "/devicedb";
        const std::string built = BuiltPluginFolder();
        WriteTextFile(devicedb + "/Categories.xml",
                      "<devicecategory version=\"1\"><category type=\"group\">Tracker"
                      "<category type=\"hand\">Hand</category></category></devicecategory>");
        WriteTextFile(Folder("sim/SimOk.xml"),
                      DeviceFile("SIM-OK", "  SimDevice.dll \n", "<category>Hand</category>"));
        WriteTextFile(Folder("sim/SimRefuse.xml"), DeviceFile("SIM-REFUSE", "SimDevice.dll"));
        WriteTextFile(Folder("sim/SimZero.xml"), DeviceFile("SIM-ZERO", "SimDevice.dll"));
        WriteTextFile(Folder("sim/SimTarget.xml"), DeviceFile("SIM-TARGET", "SimDevice.dll"));
        WriteTextFile(Folder("noopen/NoOpen.xml"), DeviceFile("SIM-NOOPEN", "SimDeviceNoOpen.dll"));
        WriteTextFile(Folder("closefalse/CloseFalse.xml"),
                      DeviceFile("SIM-CLOSEFALSE", "SimDeviceCloseFalse.dll"));
        WriteTextFile(Folder("broken/Broken.xml"), DeviceFile("SIM-BROKEN", "Broken.dll"));
        WriteTextFile(Folder("broken/Broken.so"), "this is no library\n");
        WriteTextFile(Folder("escape/Escape.xml"), DeviceFile("SIM-ESCAPE", "../outside/Escape.dll"));
        WriteTextFile(Folder("escape/Absolute.xml"),
                      DeviceFile("SIM-ABSOLUTE", Folder("outside/Escape.dll")));
        std::filesystem::create_directories(Folder("outside"));
        std::filesystem::copy_file(built + "/SimDeviceNoOpen.so", Folder("outside/Escape.so"));
        std::filesystem::copy_file(built + "/SimDevice.so", Folder("sim/SimDevice.so"));
        std::filesystem::copy_file(built + "/SimDeviceNoOpen.so", Folder("noopen/SimDeviceNoOpen.so"));
        std::filesystem::copy_file(built + "/SimDeviceCloseFalse.so",
                                   Folder("closefalse/SimDeviceCloseFalse.so"));
        WriteRemapFile(devicedb + "/RemapData.dat", {{"SIM-OLD", "", "SIM-TARGET"}});
        std::filesystem::create_directories(scratch / "cwd");
        Tovra::FileIO::DefaultFolders::SetSource(std::unique_ptr<Tovra::FileIO::OsFolderSource>(
            new TestSupport::ScratchFolderSource(scratch.Get())));
        // The folders are found now, so the line naming the missing engine data is logged here and
        // not into a test's log capture when a case runs alone.
        Tovra::FileIO::DefaultFolders::Instance();
    }

    TestSupport::ScratchFolder scratch;
    std::unique_ptr<SimulatedPlugin> simulated;
};

}  // namespace DeviceTest
