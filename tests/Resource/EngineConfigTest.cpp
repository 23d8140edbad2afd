/*
 * Checks how the engine settings are created, read back and protected, and how a changed renderer
 * setting reloads the shaders. LoadOrCreate writes the defaults when the file is missing, reads a
 * file it understands, and otherwise leaves what it finds in place and keeps the defaults. The
 * tests work on one real path below the documents folder, cleared before and after each of them,
 * and compare raw bytes and log lines. The logger and ResourcePath are shared by the process, so
 * the moment a log capture starts matters.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Resource/ConfigFile.h"
#include "Resource/ResourcePath.h"
#include "foundation/Debugger.h"
#include "support/FifoWatch.h"

using Tovra::Resource::ConfigFile;
using Tovra::Resource::ResourcePath;
namespace fs = std::filesystem;

namespace {

// Collects log lines for as long as it lives: the constructor registers it and the destructor
// removes it. Declare it just before the step to be observed. The logger holds its address, so it
// must not be copied or moved.
struct ConfigLogLines : Tovra::Debugger::LoggerHandler {
    ConfigLogLines() { Tovra::Debugger::Instance()->AddLoggerHandler(this); }
    ~ConfigLogLines() override { Tovra::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    // Counts lines equal to the whole text; tests that know just a part of a line search lines
    // themselves.
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines)
            n += line == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening truncates an existing file, and the stream closes on return, so a load that follows sees
// exactly these bytes.
void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Low byte first: 1 is stored as 01 00.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length leaves out the terminating zero, but the zero is written too. "Config" takes 11
// bytes: 06 00 00 00, six letters and 00.
void PutText(std::vector<uint8_t>& out, const char* text) {
    Put32(out, static_cast<uint32_t>(std::strlen(text)));
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

class EngineConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable must be set, because the paths built from it are deleted recursively. A
        // failed ASSERT in SetUp keeps the test body from running.
        const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
        ASSERT_NE(documents, nullptr) << "tests run with their own documents folder";
        folder = fs::path(documents) / "quillmere";
        file = folder / "Engine.Config";
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path file;
};

}  // namespace

TEST_F(EngineConfigTest, AMissingFileIsWrittenWithTheDefaultsByteForByte) {
    fs::create_directories(folder);
    ConfigFile config;
    EXPECT_TRUE(config.LoadOrCreate());
    ASSERT_TRUE(fs::exists(file));

    // The "Instance" group always writes its Layer entry: a layer's class default is a
    // bit-mask clone, which never equals it. The "Config" group holds no entry.
    std::vector<uint8_t> head;
    // The known start of the file, 30 bytes up to and including the entry count of the first
    // group. Changing the stored format means changing these numbers too.
    Put16(head, 1);  // configuration
    Put16(head, 1);  // archivable component
    Put16(head, 2);  // component record
    Put32(head, 2);  // two groups
    PutText(head, "Instance");
    Put16(head, 4);
    head.push_back(1);
    Put32(head, 1);  // one entry: Layer
    std::vector<uint8_t> tail;
    PutText(tail, "Config");
    Put16(tail, 4);
    tail.push_back(1);
    Put32(tail, 0);
    // The id closes the file as eight bytes, low byte first. It is taken from the config that did
    // the writing, so the test needs no fixed value for it.
    for (int i = 0; i < 8; ++i)
        tail.push_back(static_cast<uint8_t>(config.id >> (8 * i)));
    const std::vector<uint8_t> bytes = ReadBytes(file);
    // Head and tail make 56 bytes, and the Layer entry has to lie between them. This must stop the
    // test on failure, since the iterators for the middle part would otherwise cross.
    ASSERT_GT(bytes.size(), head.size() + tail.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // Comparing backwards lines the tail up with the end of the file, so the length of the Layer
    // entry need not be known.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), bytes.rbegin()));
    const std::string middle(bytes.begin() + head.size(), bytes.end() - tail.size());
    EXPECT_NE(middle.find("Layer"), std::string::npos);

    EXPECT_FALSE(config.GetConfig().renderPBR.value);
    EXPECT_EQ(config.GetConfig().screenSize.value.x, 1920.0f);
    EXPECT_EQ(config.GetConfig().screenSize.value.y, 1080.0f);
    EXPECT_EQ(config.GetConfig().resizeRatio.value.x, 16.0f);
    EXPECT_EQ(config.GetConfig().resizeRatio.value.y, 9.0f);
    EXPECT_FALSE(config.GetConfig().enablePython.value);
}

// A first run makes the folders it needs, the documents folder itself included; where they cannot
// be made (a file stands in the way) the defaults are used and the failure is logged.
TEST_F(EngineConfigTest, MissingFoldersAreMadeAndAFailedWriteIsLogged) {
    enum class Before { kNoDocumentsFolder, kNoSubfolder, kFileInTheWay };
    struct Case {
        const char* what;
        Before before;
        bool written;
    };
    const Case cases[] = {{"no documents folder", Before::kNoDocumentsFolder, true},
                          {"no quillmere folder", Before::kNoSubfolder, true},
                          {"a file named quillmere", Before::kFileInTheWay, false}};
    const fs::path documents = folder.parent_path();
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        // Removes the documents folder itself, the parent of the settings folder, to check that
        // both levels are made.
        if (c.before == Before::kNoDocumentsFolder)
            fs::remove_all(documents, ignored);
        // A plain file with the folder's name blocks the creation of the folder; its three bytes
        // have no meaning.
        if (c.before == Before::kFileInTheWay)
            WriteBytes(folder, {1, 2, 3});
        ConfigLogLines log;
        ConfigFile config;
        EXPECT_EQ(config.LoadOrCreate(), c.written) << c.what;
        EXPECT_EQ(fs::is_regular_file(file), c.written) << c.what;
        EXPECT_FALSE(config.GetConfig().renderPBR.value) << c.what;
        const std::string expected = "Engine configuration " + file.string() + " could not be written";
        int failures = 0;
        // rfind with position 0 tests whether the line starts with the text, so the message may go
        // on after it.
        for (const std::string& line : log.lines)
            failures += line.rfind(expected, 0) == 0 ? 1 : 0;
        EXPECT_EQ(failures, c.written ? 0 : 1) << c.what;
        // Clears away the folder or the blocking file, then makes sure the documents folder exists
        // for the next case and the next test.
        fs::remove_all(folder, ignored);
        fs::create_directories(documents, ignored);
    }
}

TEST_F(EngineConfigTest, StoredValuesAreReadBackWithoutReloadingShaders) {
    fs::create_directories(folder);
    {
        ConfigFile writer;
        writer.GetConfig().renderPBR.value = true;
        writer.GetConfig().screenSize.value.x = 1280.0f;
        writer.GetConfig().codingServerAddress.value = "::1";
        ASSERT_TRUE(writer.SaveToPath(ConfigFile::FilePath()));
    }
    // Starts after the writer is gone, so the shader checks below cover the reading alone.
    ConfigLogLines log;
    ConfigFile config;
    // A new config starts with the default address, which shows that the "::1" seen later came
    // from the file.
    EXPECT_EQ(std::string(config.GetConfig().codingServerAddress.value.GetText()), "127.0.0.1");
    EXPECT_TRUE(config.LoadOrCreate());
    EXPECT_TRUE(config.GetConfig().renderPBR.value);
    EXPECT_EQ(config.GetConfig().screenSize.value.x, 1280.0f);
    EXPECT_EQ(std::string(config.GetConfig().codingServerAddress.value.GetText()), "::1");
    // The stored true for renderPBR must be taken over without setting off a shader reload.
    EXPECT_EQ(log.Count("PBR Shader Loading..."), 0);
    EXPECT_EQ(log.Count("Forward Shader Loading.."), 0);
}

TEST_F(EngineConfigTest, NewerOrDamagedFilesAreLeftUntouchedAndDefaultsUsed) {
    fs::create_directories(folder);
    std::vector<uint8_t> saved;
    {
        ConfigFile writer;
        writer.GetConfig().renderPBR.value = true;
        ASSERT_TRUE(writer.SaveToPath(ConfigFile::FilePath()));
        saved = ReadBytes(file);
    }
    std::vector<uint8_t> newer = saved;
    // Raises the low byte of the leading configuration number from 1 to 2, as a later format would
    // have it.
    newer[0] = 2;
    // After the newer file come two cut ones: 3 bytes end inside the second number, 12 bytes
    // inside the length of the first group name. The last case has a 7 where the component number
    // 1 belongs.
    const std::vector<std::vector<uint8_t>> cases = {
        newer,
        std::vector<uint8_t>(saved.begin(), saved.begin() + 3),
        std::vector<uint8_t>(saved.begin(), saved.begin() + 12),
        {0x01, 0x00, 0x07, 0x00},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        WriteBytes(file, cases[i]);
        ConfigFile config;
        EXPECT_FALSE(config.LoadOrCreate()) << "case " << i;
        // Writing the defaults here, as for a missing file, would destroy the user's settings.
        EXPECT_EQ(ReadBytes(file), cases[i]) << "case " << i << ": the user's file is kept";
        // The saved file held true, so false shows that nothing from a rejected file stays in the
        // config.
        EXPECT_FALSE(config.GetConfig().renderPBR.value) << "case " << i;
    }
}

TEST_F(EngineConfigTest, ChangingRenderPBRReloadsTheShaderSet) {
    // Must come before the log capture, or that first line could be counted as a reload.
    ResourcePath::Instance();  // its first use logs the set it starts with
    ConfigFile config;
    ConfigLogLines log;
    auto& pbr = config.GetConfig().renderPBR;
    pbr.value = true;
    // The value is set before the event is raised, so the reload sees the new choice. One Invoke
    // must log one line.
    pbr.changed.Invoke(&pbr);
    EXPECT_EQ(log.Count("PBR Shader Loading..."), 1);
    EXPECT_STREQ(ResourcePath::Instance().shaderFolder.GetRelative().GetText(), "hls11pbr");
    // Switching back checks the other direction and leaves the shared ResourcePath on the forward
    // set for later tests.
    pbr.value = false;
    pbr.changed.Invoke(&pbr);
    EXPECT_EQ(log.Count("Forward Shader Loading.."), 1);
    EXPECT_STREQ(ResourcePath::Instance().shaderFolder.GetRelative().GetText(), "hls11");
}

// A FIFO or a folder where the settings belong is no file of settings: it is left as it is (a FIFO
// is never opened to wait for a writer, nor replaced by a file of defaults) and the run goes on
// with the defaults, saying so once.
TEST_F(EngineConfigTest, AFileThatIsNoRegularFileIsLeftAsItIsWithOneLine) {
    enum class Kind { kFifo, kFolder };
    const struct {
        const char* what;
        Kind kind;
    } cases[] = {{"a FIFO", Kind::kFifo}, {"a folder", Kind::kFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder);
        if (c.kind == Kind::kFifo)
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directories(file);
        // Set up before the load, so that an open of the FIFO that waits for a writer is noticed.
        TestSupport::FifoWatch watch(file.string());
        ConfigLogLines log;
        ConfigFile config;
        EXPECT_FALSE(config.LoadOrCreate());
        EXPECT_FALSE(watch.Released()) << "the settings were opened to wait for a writer";
        // Looks at the entry itself without opening it, so a FIFO or folder replaced by a regular
        // file would show here.
        EXPECT_EQ(fs::symlink_status(file).type(),
                  c.kind == Kind::kFifo ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_FALSE(config.GetConfig().renderPBR.value);
        EXPECT_EQ(config.GetConfig().screenSize.value.x, 1920.0f);
        // Counts the lines that mention the path in whatever wording. Together with the exact
        // match below, this rules out a second message about the same file.
        int naming = 0;
        for (const std::string& line : log.lines)
            naming += line.find(file.string()) != std::string::npos ? 1 : 0;
        EXPECT_EQ(naming, 1);
        EXPECT_EQ(log.Count("Engine configuration " + file.string() +
                            " is not a regular file, left as it is; running with the defaults."),
                  1);
    }
}
