// The cache of translated shaders: a second compile of the same request reads
// the entry, any change of the request translates again, damaged entries are
// translated again and replaced, writers at once never leave a torn entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Debugger.h"
#include "platform/gpu/ShaderCache.h"
#include "platform/gpu/ShaderCompiler.h"
#include "support/TestFolders.h"

namespace Tovra {
namespace Gpu {
namespace Testing {

namespace {

// AnyChangedPartOfTheRequestTranslatesAgain looks for the text "1.0)" in this source and replaces
// it, so that text has to stay here.
const char* kShaderCacheVertex = R"(
cbuffer SHADER_EXTERN { float4x4 World; };
struct VS_INPUT { float3 Position : POSITION; };
struct VS_OUTPUT { float4 Pos : SV_POSITION; };
VS_OUTPUT VS(VS_INPUT input) {
    VS_OUTPUT output;
    output.Pos = mul(float4(input.Position, 1.0), World);
    return output;
}
)";

const char* kShaderCachePixel = R"(
float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(1, 0.5, 0, 1); }
)";

// The defaults form a complete vertex shader request. Tests copy it and change single fields, so
// each field that takes part in the cache key can be varied alone.
struct ShaderCacheRequest {
    std::string source = kShaderCacheVertex;
    std::string entry = "VS";
    std::string target = "vs_4_0";
    uint32_t flags1 = CompileFlag::EnableBackwardsCompatibility;
    uint32_t flags2 = 0;
};

struct ShaderCacheOutcome {
    Result result = Results::Fail;
    std::string code;
    std::string messages;
    uint64_t translations = 0;  // translations this compile ran
};

// Runs one compile and copies both blobs into strings, so the outcome owns its data and the blobs
// are released here. The translations are the difference of a counter shared by all compiles, so
// the number is exact only while no other thread compiles.
ShaderCacheOutcome ShaderCacheCompile(const ShaderCacheRequest& request) {
    ShaderCacheOutcome outcome;
    const uint64_t before = ShaderCache::GetTranslationCount();
    Blob* code = nullptr;
    Blob* messages = nullptr;
    outcome.result = CompileShader(request.source.data(), request.source.size(), "", request.entry.c_str(),
                                   request.target.c_str(), request.flags1, request.flags2, &code, &messages);
    outcome.translations = ShaderCache::GetTranslationCount() - before;
    // Either blob may be missing, for instance the code of a failed compile. The matching string
    // then stays empty.
    if (code) {
        outcome.code.assign(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
        code->Release();
    }
    if (messages) {
        outcome.messages.assign(static_cast<const char*>(messages->GetBufferPointer()),
                                messages->GetBufferSize());
        messages->Release();
    }
    return outcome;
}

// The key has to be built from the same arguments that ShaderCacheCompile passes, including the
// empty source name. If the two drift apart, the path names a different entry and the tests damage
// or look for the wrong file.
std::string ShaderCacheEntryOf(const ShaderCacheRequest& request) {
    return ShaderCache::EntryPath(ShaderCache::MakeKey(request.source.data(), request.source.size(), "",
                                                       request.entry.c_str(), request.target.c_str(),
                                                       request.flags1, request.flags2));
}

// A file that cannot be opened reads as an empty string, so a missing entry shows up as a failed
// comparison and not as an error.
std::string ShaderCacheReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters for the damage cases: without it a shorter text would be certain to replace
// the old entry only by the stream's default behaviour, so it is asked for outright.
void ShaderCacheWriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Collects log lines for exactly as long as it lives, since it registers in the constructor and
// unregisters in the destructor. A test creates it just before the compile whose lines it wants to
// count.
struct ShaderCacheLogSink : Debugger::LoggerHandler {
    ShaderCacheLogSink() { Debugger::Debugger::Instance()->AddLoggerHandler(this); }
    ~ShaderCacheLogSink() override { Debugger::Debugger::Instance()->RemoveLoggerHandler(this); }
    bool HandleLog(Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    int CountContaining(const char* text) const {
        int count = 0;
        for (const std::string& line : lines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::vector<std::string> lines;
};

}  // namespace

class ShaderCacheTest : public ::testing::Test {
protected:
    // Each test points the cache at a subfolder of its own scratch folder, so its first compile is
    // cold. TearDown runs before the scratch member is destroyed, so the cache no longer refers to
    // that folder by then.
    void SetUp() override { ShaderCache::SetFolder(scratch.Get() + "/cache"); }
    void TearDown() override { ShaderCache::SetFolder(""); }
    TestSupport::ScratchFolder scratch;
};

TEST_F(ShaderCacheTest, WarmCompileAnswersFromTheCacheWithTheSameCode) {
    // Both stages share one folder. Their requests differ in source, entry and target, so the
    // pixel shader is still cold after the vertex shader was stored.
    for (const bool pixel : {false, true}) {
        ShaderCacheRequest request;
        if (pixel) {
            request.source = kShaderCachePixel;
            request.entry = "PS";
            request.target = "ps_5_0";
        }
        const ShaderCacheOutcome cold = ShaderCacheCompile(request);
        ASSERT_EQ(Results::Ok, cold.result) << cold.messages;
        EXPECT_EQ(1u, cold.translations);
        EXPECT_TRUE(std::filesystem::exists(ShaderCacheEntryOf(request)));

        const ShaderCacheOutcome warm = ShaderCacheCompile(request);
        ASSERT_EQ(Results::Ok, warm.result);
        EXPECT_EQ(0u, warm.translations) << "pixel " << pixel;
        EXPECT_EQ(cold.code, warm.code);
        // The messages are part of the entry too: a warm compile has to repeat the warnings of the
        // cold one.
        EXPECT_EQ(cold.messages, warm.messages);
    }
}

TEST_F(ShaderCacheTest, AnyChangedPartOfTheRequestTranslatesAgain) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*change)(ShaderCacheRequest&);
    };
    const Case cases[] = {
        {"source text", [](ShaderCacheRequest& r) { r.source += "\n// another revision\n"; }},
        {"a number in the body",
         [](ShaderCacheRequest& r) { r.source.replace(r.source.find("1.0)"), 4, "0.5)"); }},
        {"entry point",
         [](ShaderCacheRequest& r) {
             // The new entry point has to exist in the source, so this case changes the source
             // along with the entry name.
             r.source += "VS_OUTPUT Other(VS_INPUT input) { return VS(input); }\n";
             r.entry = "Other";
         }},
        {"target", [](ShaderCacheRequest& r) { r.target = "vs_5_0"; }},
        {"first flags", [](ShaderCacheRequest& r) { r.flags1 = 0; }},
        {"second flags", [](ShaderCacheRequest& r) { r.flags2 = 1; }},
    };
    const ShaderCacheRequest base;
    // The unchanged request is stored first, so every changed one meets a folder that already
    // holds a near match and must not be answered from it.
    ASSERT_EQ(Results::Ok, ShaderCacheCompile(base).result);
    for (const Case& c : cases) {
        ShaderCacheRequest changed = base;
        c.change(changed);
        const ShaderCacheOutcome first = ShaderCacheCompile(changed);
        EXPECT_EQ(Results::Ok, first.result) << c.what << ": " << first.messages;
        // One translation shows that the changed request missed the cache, and the 0 on the next
        // line shows that it was stored under a key of its own.
        EXPECT_EQ(1u, first.translations) << c.what;
        EXPECT_EQ(0u, ShaderCacheCompile(changed).translations) << c.what;
    }
    // The first request's entry is still there beside the others.
    EXPECT_EQ(0u, ShaderCacheCompile(base).translations);
}

TEST_F(ShaderCacheTest, DamagedEntryIsTranslatedAgainWithALogLineAndReplaced) {
    struct Case {
        const char* what;
        std::string (*damage)(const std::string& entry);
    };
    const Case cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated header", [](const std::string& e) { return e.substr(0, 12); }},
        {"truncated payload", [](const std::string& e) { return e.substr(0, e.size() / 2); }},
        {"last byte missing", [](const std::string& e) { return e.substr(0, e.size() - 1); }},
        {"flipped payload byte",
         [](const std::string& e) {
             std::string d = e;
             // Counted from the end, so the changed byte lies in the payload whatever the length
             // of the parts before it. The file keeps its size, so a length check alone cannot
             // notice this damage.
             d[d.size() - 20] ^= 0x5a;
             return d;
         }},
        {"flipped magic",
         [](const std::string& e) {
             std::string d = e;
             d[0] ^= 0x01;
             return d;
         }},
        {"huge length field",
         [](const std::string& e) {
             std::string d = e;
             // The length now claims far more than the file holds, so it has to be checked against
             // the file before anything is read by it.
             d[15] = '\x7f';  // high byte of the key length
             return d;
         }},
        {"garbage appended", [](const std::string& e) { return e + std::string(100, 'x'); }},
    };
    const ShaderCacheRequest request;
    const ShaderCacheOutcome reference = ShaderCacheCompile(request);
    ASSERT_EQ(Results::Ok, reference.result);
    const std::string path = ShaderCacheEntryOf(request);
    const std::string sound = ShaderCacheReadFile(path);
    // Keeps the fixed positions used above inside the entry: offset 15, the cut at 12 bytes and
    // the byte 20 from the end.
    ASSERT_GT(sound.size(), 64u);
    for (const Case& c : cases) {
        // Every case starts from the sound bytes, not from the previous case's file, so damages do
        // not add up.
        ShaderCacheWriteFile(path, c.damage(sound));
        // A new sink for each case, so the count of 1 below belongs to this damage alone.
        ShaderCacheLogSink sink;
        const ShaderCacheOutcome again = ShaderCacheCompile(request);
        EXPECT_EQ(Results::Ok, again.result) << c.what;
        EXPECT_EQ(1u, again.translations) << c.what;
        EXPECT_EQ(reference.code, again.code) << c.what;
        EXPECT_EQ(1, sink.CountContaining("damaged")) << c.what;
        // Replaced by a sound entry: the next compile reads it.
        EXPECT_EQ(sound, ShaderCacheReadFile(path)) << c.what;
        EXPECT_EQ(0u, ShaderCacheCompile(request).translations) << c.what;
    }
}

TEST_F(ShaderCacheTest, OversizedEntryIsNotReadIntoMemory) {
    const ShaderCacheRequest request;
    ASSERT_EQ(Results::Ok, ShaderCacheCompile(request).result);
    const std::string path = ShaderCacheEntryOf(request);
    // A sparse file far beyond any entry: refused by its size alone.
    std::filesystem::resize_file(path, uint64_t(1) << 34);
    ShaderCacheLogSink sink;
    // The file was stretched to 2^34 bytes, which is 16 GiB. The entry counts as missing, so the
    // compile translates once and still succeeds in storing its result.
    EXPECT_EQ(1u, ShaderCacheCompile(request).translations);
    EXPECT_EQ(1, sink.CountContaining("too large"));
    // The oversized file has been replaced: what is there now is below 1 MiB.
    EXPECT_LT(std::filesystem::file_size(path), uint64_t(1) << 20);
}

TEST_F(ShaderCacheTest, UnwritableFolderTranslatesEveryTimeAndLogsOnce) {
    // A folder below a plain file can never be made.
    ShaderCacheWriteFile(scratch / "plain-file", "x");
    ShaderCache::SetFolder(scratch / "plain-file/cache");
    ShaderCacheLogSink sink;
    const ShaderCacheRequest request;
    // Failing to store must not fail the compile, so each round translates and returns code. The
    // log line has to come from the first failure only, or a program with many shaders would
    // repeat it for each one.
    for (int i = 0; i < 3; ++i) {
        const ShaderCacheOutcome outcome = ShaderCacheCompile(request);
        EXPECT_EQ(Results::Ok, outcome.result);
        EXPECT_EQ(1u, outcome.translations);
        EXPECT_FALSE(outcome.code.empty());
    }
    EXPECT_EQ(1, sink.CountContaining("cannot be written"));
}

TEST_F(ShaderCacheTest, WritersAtOnceNeverLeaveATornEntry) {
    const ShaderCacheRequest request;
    // All writers and the reader share this one key and therefore one file, which is what makes
    // them collide.
    const std::string key =
        ShaderCache::MakeKey(request.source.data(), request.source.size(), "", request.entry.c_str(),
                             request.target.c_str(), request.flags1, request.flags2);
    // Large enough that a torn write would be caught between its parts.
    const std::vector<uint8_t> code(256 * 1024, 0xab);
    const std::string messages = "warning: kept with the entry";
    ShaderCacheLogSink sink;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrongReads{0};
    std::vector<std::thread> writers;
    // Four threads with 40 stores each replace the entry 160 times with identical content, so any
    // difference a reader sees comes from a partly written file.
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                ShaderCache::Store(key, messages, code);
            }
        });
    }
    std::thread reader([&] {
        while (!stop) {
            // Fresh variables for each load, so data left from an earlier round cannot pass for a
            // correct read.
            std::string readMessages;
            std::vector<uint8_t> readCode;
            // A load that finds nothing is allowed, for example before the first store has
            // finished. Only a load that reports success has to deliver the complete entry.
            if (ShaderCache::Load(key, &readMessages, &readCode)) {
                ++reads;
                if (readCode != code || readMessages != messages) {
                    ++wrongReads;
                }
            }
        }
    });
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Set only after all writers are joined, so the reader keeps loading for as long as stores are
    // running.
    stop = true;
    reader.join();
    EXPECT_EQ(0, wrongReads.load());
    // A torn entry might be rejected by Load instead of returned, and wrongReads would miss that.
    // The log line would still give it away.
    EXPECT_EQ(0, sink.CountContaining("damaged"));
    std::string finalMessages;
    std::vector<uint8_t> finalCode;
    EXPECT_TRUE(ShaderCache::Load(key, &finalMessages, &finalCode));
    EXPECT_EQ(code, finalCode);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(scratch / "cache")) {
        ++files;
        EXPECT_EQ(".vlshader", item.path().extension().string());
    }
    // One key gives one file, however many threads stored it.
    EXPECT_EQ(1, files);
}

TEST_F(ShaderCacheTest, CompilesFromSeveralThreadsAgreeAndLeaveOneSoundEntry) {
    const ShaderCacheRequest request;
    // Sized before the threads start, so the elements never move and each thread writes only its
    // own.
    std::vector<ShaderCacheOutcome> outcomes(4);
    std::vector<std::thread> threads;
    for (ShaderCacheOutcome& outcome : outcomes) {
        threads.emplace_back([&outcome, &request] { outcome = ShaderCacheCompile(request); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Translations are not compared here: the counter is shared, so each thread's difference may
    // include the others' work.
    for (const ShaderCacheOutcome& outcome : outcomes) {
        EXPECT_EQ(Results::Ok, outcome.result);
        EXPECT_EQ(outcomes[0].code, outcome.code);
    }
    EXPECT_EQ(0u, ShaderCacheCompile(request).translations);
}

// The requests of one batch: stages of both kinds, one that fails to translate, one twice.
std::vector<ShaderCacheRequest> ShaderBatchRequests() {
    // Tests refer to these by position: 0 is the vertex shader, 1 to 6 the pixel shaders, 7 the
    // narrowing source, 8 the one that fails and 9 a repeat of 1. Changing the order means
    // changing those indices.
    std::vector<ShaderCacheRequest> requests;
    requests.push_back(ShaderCacheRequest());
    for (int i = 0; i < 6; ++i) {
        ShaderCacheRequest pixel;
        pixel.source = "float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(" +
                       std::to_string(i) + ", 0.5, pos.x, 1); }\n";
        pixel.entry = "PS";
        pixel.target = "ps_5_0";
        requests.push_back(pixel);
    }
    // Assigning a float4 to a float drops three components, which HLSL allows with a warning. That
    // makes this a request that can succeed and still have messages to compare.
    ShaderCacheRequest widened;
    widened.source =
        std::string(kShaderCacheVertex) + "float Narrowed(float4 v) { float f = v; return f; }\n";
    requests.push_back(widened);
    ShaderCacheRequest broken;
    broken.source = "float4 PS(float4 pos : SV_POSITION) : SV_Target { return undefinedName; }\n";
    broken.entry = "PS";
    broken.target = "ps_5_0";
    requests.push_back(broken);
    requests.push_back(requests[1]);
    return requests;
}

// Copies the fields that ShaderCacheCompile later passes one by one. They have to agree, since a
// compile can take a batch's result only if both describe the same request.
std::vector<CompileRequest> ShaderBatchOf(const std::vector<ShaderCacheRequest>& requests) {
    std::vector<CompileRequest> out;
    for (const ShaderCacheRequest& r : requests) {
        CompileRequest request;
        request.source = r.source;
        request.entryPoint = r.entry;
        request.target = r.target;
        request.flags1 = r.flags1;
        request.flags2 = r.flags2;
        out.push_back(request);
    }
    return out;
}

// Every file of the cache folder by name, with its bytes.
std::vector<std::pair<std::string, std::string>> ShaderCacheFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    // With an error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        files.emplace_back(item.path().filename().string(), ShaderCacheReadFile(item.path().string()));
    }
    // Directory order is unspecified, so the list is sorted to let two folders be compared as
    // vectors.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ShaderCacheTest, StagesTranslatedTogetherGiveWhatOneByOneGivesAndTheSameCacheFiles) {
    const std::vector<ShaderCacheRequest> requests = ShaderBatchRequests();
    std::vector<ShaderCacheOutcome> alone;
    // The reference run compiles in order into the folder from SetUp. By the time it reaches
    // request 9, request 1 is already stored.
    for (const ShaderCacheRequest& request : requests) {
        alone.push_back(ShaderCacheCompile(request));
    }
    ASSERT_EQ(Results::Ok, alone[0].result) << alone[0].messages;
    ASSERT_EQ(Results::Fail, alone[8].result);
    ASSERT_NE(std::string::npos, alone[8].messages.find("undefinedName")) << alone[8].messages;
    const auto aloneFiles = ShaderCacheFiles(scratch / "cache");

    for (const unsigned workers : {1u, 2u, 4u}) {
        // Every worker count gets a folder of its own, otherwise the entries of an earlier round
        // would leave the batch nothing to do.
        const std::string folder = scratch / ("together" + std::to_string(workers));
        ShaderCache::SetFolder(folder);
        std::vector<ShaderCacheOutcome> together;
        {
            CompileBatch batch(ShaderBatchOf(requests), workers);
            // The same stage twice is translated once.
            EXPECT_EQ(requests.size() - 1, batch.QueuedCount());
            // The number of workers is capped by the processor count: 4 asked for on a machine
            // with 2 gives 2. hardware_concurrency may return 0 when it does not know, hence the
            // lower bound of 1.
            EXPECT_EQ(std::min<size_t>(workers, std::max(1u, std::thread::hardware_concurrency())),
                      batch.WorkerCount());
            // The compiles run while the batch is alive, since it drops untaken translations when
            // it ends.
            for (const ShaderCacheRequest& request : requests) {
                together.push_back(ShaderCacheCompile(request));
            }
        }
        // Stops the test on a mismatch, so that the loop below cannot index past the end of
        // together.
        ASSERT_EQ(alone.size(), together.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(alone[i].result, together[i].result) << i << " with " << workers;
            EXPECT_EQ(alone[i].code, together[i].code) << i << " with " << workers;
            EXPECT_EQ(alone[i].messages, together[i].messages) << i << " with " << workers;
            // A translation done by a worker has to count for the compile that takes it, and the
            // repeated request has to count as it did in the reference run.
            EXPECT_EQ(alone[i].translations, together[i].translations) << i << " with " << workers;
        }
        // Names and bytes both have to match, so the entries may not depend on which thread
        // translated them or on the order in which they finished.
        EXPECT_EQ(aloneFiles, ShaderCacheFiles(folder)) << workers;
    }
}

TEST_F(ShaderCacheTest, ABatchSkipsWhatTheCacheHoldsAndDropsWhatNoCompileTook) {
    const std::vector<ShaderCacheRequest> requests = ShaderBatchRequests();
    const ShaderCacheOutcome first = ShaderCacheCompile(requests[0]);
    ASSERT_EQ(Results::Ok, first.result);
    {
        CompileBatch batch(ShaderBatchOf(requests), 2);
        // Of the 10 requests one is a repeat and one is already in the cache, which leaves 8 to
        // queue.
        EXPECT_EQ(requests.size() - 2, batch.QueuedCount());
        EXPECT_EQ(0u, ShaderCacheCompile(requests[0]).translations);
    }
    // The batch ended with its translations untaken: nothing reached the folder, and a compile
    // now translates and stores as it always did.
    EXPECT_EQ(1u, ShaderCacheFiles(scratch / "cache").size());
    // Request 3 was queued in the batch that has ended. One translation here shows that its
    // dropped result was not kept anywhere.
    const ShaderCacheOutcome later = ShaderCacheCompile(requests[3]);
    EXPECT_EQ(Results::Ok, later.result);
    EXPECT_EQ(1u, later.translations);
    // The folder now holds request 0 from the start and request 3 from the compile just above.
    EXPECT_EQ(2u, ShaderCacheFiles(scratch / "cache").size());
    // A batch of nothing to translate starts no worker.
    CompileBatch warm(ShaderBatchOf({requests[0], requests[3]}));
    EXPECT_EQ(0u, warm.QueuedCount());
    EXPECT_EQ(0u, warm.WorkerCount());
}

// Stands outside the ShaderCacheTest fixture because that one's SetUp sets a folder, which would
// hide the default tested here.
TEST(ShaderCacheFolderTest, DefaultFolderFollowsTheCacheHomeAndTheSetter) {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards saved only tells whether the variable was set at all.
    const std::string restore = saved ? saved : "";
    setenv("XDG_CACHE_HOME", "/tmp/vl-cache-home", 1);
    EXPECT_EQ("/tmp/vl-cache-home/vistaleaf", ShaderCache::GetFolder());
    ShaderCache::SetFolder("/tmp/vl-elsewhere");
    // A folder given through the setter is used exactly as it is, without the subfolder that is
    // added below the cache home.
    EXPECT_EQ("/tmp/vl-elsewhere", ShaderCache::GetFolder());
    ShaderCache::SetFolder("");
    // A relative cache home is not used.
    setenv("XDG_CACHE_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // The expected path can only be built from an absolute HOME, so the check is left out where
    // there is none.
    if (home && home[0] == '/') {
        EXPECT_EQ(std::string(home) + "/.cache/vistaleaf", ShaderCache::GetFolder());
    }
    // The environment belongs to the whole process. A variable that was not set before is removed
    // again, because setting it to an empty text would not be the same state.
    if (saved) {
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace Testing
}  // namespace Gpu
}  // namespace Tovra
