// A JPEG file that the decoder stops with a fatal error is refused with one line that names the
// file and gives the decoder's reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Resource/TexImage/ImageStream.h"
#include "Resource/TexImage/TextureImageJPG.h"
#include "TexImageTestSupport.h"
#include "foundation/Path.h"
#include "support/FuzzSeedOut.h"
#include "support/LogRecorder.h"
#include "support/TestFolders.h"

using namespace Tovra::TexImage;

namespace JpgFatalErrorTest {

// A small valid JPEG cut after its frame header by the reserved marker 0xFF 0x02.
TexImageTest::Bytes CutByInvalidMarker() {
    TextureImageJPG small;
    EXPECT_TRUE(small.Create(16, 16, 24, -1));
    MemoryImageStream written;
    EXPECT_TRUE(small.SaveToStream(written));
    TexImageTest::Bytes out = written.Written();
    for (size_t at = 2; at + 4 <= out.size();) {
        const int marker = out[at + 1];
        at += 2 + size_t(out[at + 2] << 8 | out[at + 3]);
        if (marker == 0xC0) {
            out.resize(at);
            out.insert(out.end(), {0xFF, 0x02, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9});
            return out;
        }
    }
    ADD_FAILURE() << "no frame header";
    return out;
}

}  // namespace JpgFatalErrorTest

TEST(TexImageJpgFatalErrorTest, AnInvalidMarkerIsRefusedWithTheFileAndTheReason) {
    const TexImageTest::Bytes bytes = JpgFatalErrorTest::CutByInvalidMarker();
    TestSupport::ScratchFolder folder;
    const std::string file = folder / "cut.jpg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    TestSupport::WriteFuzzSeed("jpeg", "invalid-marker.jpg", bytes);
    TestSupport::LogRecorder log;
    TextureImageJPG image;
    EXPECT_FALSE(image.Load(Tovra::FileIO::Path(file.c_str())));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file), std::string::npos) << log.lines[0];
    // libjpeg's own words for the reserved marker.
    EXPECT_NE(log.lines[0].find("marker"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("0x02"), std::string::npos) << log.lines[0];
}
