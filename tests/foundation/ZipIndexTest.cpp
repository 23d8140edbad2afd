// Deflated archive entries whose stated size is false: one beyond what deflate can give is
// refused before anything is allocated for it, one the data does not fill costs what the data
// inflates to; a true size of any ratio is served whole.
#include <gtest/gtest.h>

#include <string>

#include "foundation/File.h"
#include "foundation/VirtualDirectory.h"
#include "support/AllocationWatch.h"
#include "support/LogRecorder.h"
#include "support/ResidentPeak.h"
#include "support/TestFolders.h"
#include "support/ZipWriter.h"

using namespace Tovra::FileIO;
using TestSupport::ZipOptions;
using TestSupport::ZipWriter;

namespace {

std::string Noise(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

ZipOptions Stated(int64_t size) {
    ZipOptions o;
    o.deflate = true;
    o.statedSize = size;
    return o;
}

}  // namespace

TEST(ZipIndexTest, DeflatedEntriesCostWhatTheirDataInflatesTo) {
    const std::string zeros(8 << 20, '\0');  // 8 MiB from about 8 KiB: a true ratio near 1000
    struct Case {
        const char* name;
        std::string data;
        int64_t stated;  // -1: the data's own size
        bool served;
        size_t costAtMost;  // bytes allocated at once and resident at the peak
    } cases[] = {
        {"stated 2 GiB from 20 bytes", "twenty bytes of text", 0x7FFFFFFF, false, size_t(1) << 20},
        // Within deflate's ratio of its 64 KiB of stored data, but only 64 KiB inflate.
        {"stated 60 MiB, 64 KiB inflated", Noise(64 << 10), int64_t(60) << 20, false, size_t(4) << 20},
        {"true size of 8 MiB zeros", zeros, -1, true, size_t(40) << 20},
    };
    TestSupport::ScratchFolder root;
    ZipWriter zip;
    for (const Case& c : cases) {
        zip.Add(std::string(c.name) + ".bin", c.data, Stated(c.stated));
    }
    ZipWriter::WriteFile(root / "pack.zip", zip.Finish());
    VirtualDirectory::Rebuild(Path(root.Get().c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = root / "pack/" + c.name + ".bin";
        TestSupport::LogRecorder log;
        File file;
        bool opened;
        size_t largest, resident;
        {
            TestSupport::ResidentPeak peak;
            TestSupport::AllocationWatch watch;
            opened = file.Open(Path(path.c_str()), 0x8000);
            largest = watch.Largest();
            resident = peak.Growth();
        }
        EXPECT_EQ(opened, c.served);
        if (c.served) {
            std::string back(c.data.size() + 1, 'x');
            EXPECT_EQ(file.Read(&back[0], int32_t(back.size())), int32_t(c.data.size()));
            back.resize(c.data.size());
            EXPECT_TRUE(back == c.data);
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("could not be inflated"), std::string::npos) << log.lines[0];
        }
        EXPECT_LE(largest, c.costAtMost);
        EXPECT_LE(resident, c.costAtMost);
    }
    VirtualDirectory::ReleaseGlobal();
}
