// A texture tried more than once: a script sets a material's texture before the material's set-up
// and the set-up loads it again, and two materials name the same file. A file its reader refuses is
// told about in one line; a file that loads is decoded once, and anew only when it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BmpTestSupport.h"
#include "PsdTestSupport.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/ResourceTexture.h"
#include "Resource/Texture/Base/Texture.h"
#include "TextureTestSupport.h"

using namespace Tovra;
using TextureTest::GpuTextureTest;

namespace TextureTriedAgain {

using namespace TexImageTest;

// Counts the loads of each file as the texture sees them, then lets the built-in loaders decode.
class LoadCounter : public Resource::CustomTextureLoader {
public:
    LoadCounter() { Resource::Texture::AddCustomLoader(this); }
    ~LoadCounter() override { Resource::Texture::RemoveCustomLoader(this); }
    bool Load(const FileIO::Path& path, Resource::Texture*, Resource::TextureInfo*) override {
        ++loads[path.GetWindowsPath().GetText()];
        return false;
    }
    std::map<std::string, int> loads;
};

// As a script sets a value: stored, then the value's change list runs.
void SetPath(Resource::TypeTexture& value, const std::string& text) {
    value.FromString(text.c_str());
    value.changed.Invoke(&value);
}

int LinesNaming(const std::vector<std::string>& lines, const std::string& name) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(name) != std::string::npos; }));
}

// A BMP header claiming a 65536 x 65536 picture, with four bytes of data.
Bytes BmpBomb() {
    BmpLayout l;
    l.width = 65536;
    l.height = 65536;
    l.bits = 32;
    l.data = {1, 2, 3, 4};
    return MakeBmp(l);
}

// A Radiance header claiming a 65536 x 4096 picture.
Bytes HdrBomb() {
    Bytes out;
    PutText(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4096 +X 65536\n");
    out.insert(out.end(), {1, 2, 3, 128});
    return out;
}

// A 4 x height document without a merged picture, its two layers side by side covering it: the
// left one red, the right one green.
Bytes TwoLayerPsd(uint8_t red, int height = 2) {
    const size_t pixels = size_t(2 * height);
    LayerSpec left;
    left.right = 2;
    left.bottom = height;
    left.channels = {Raw(Bytes(pixels, 255)), Raw(Bytes(pixels, red)), Raw(Bytes(pixels, 0)),
                     Raw(Bytes(pixels, 0))};
    LayerSpec right = left;
    right.left = 2;
    right.right = 4;
    right.channels = {Raw(Bytes(pixels, 255)), Raw(Bytes(pixels, 0)), Raw(Bytes(pixels, 90)),
                      Raw(Bytes(pixels, 0))};
    return WithoutMergedPicture(4, height, {left, right});
}

}  // namespace TextureTriedAgain

// Each file is set on a material as a script sets it, loaded again by the material's set-up, and
// named by a second material: one line at the log's default mask names it, whoever refuses it.
TEST_F(GpuTextureTest, AFileRefusedByItsReaderGetsOneLineHoweverOftenItIsTried) {
    struct Case {
        const char* file;
        TexImageTest::Bytes bytes;  // empty: no file
    } cases[] = {
        {"canvas.psd", TexImageTest::OnePixelLayerPsd(1024, 50000)},
        {"bomb.bmp", TextureTriedAgain::BmpBomb()},
        {"ground.png", TextureTriedAgain::BmpBomb()},  // a bomb under a picture's usual name
        {"sky.hdr", TextureTriedAgain::HdrBomb()},
        {"missing.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.bytes.empty()) {
            TextureTest::WriteBytes(ProjectFile(c.file), c.bytes);
        }
        ResourceTest::LogCapture log(Debugger::InitialLogMask);
        {
            Resource::PropertyMaterial scripted;
            TextureTriedAgain::SetPath(scripted.textureDiffuse, std::string("$project/") + c.file);
            scripted.Apply();
            Resource::PropertyMaterial other;
            TextureTriedAgain::SetPath(other.textureDiffuse, std::string("$project/") + c.file);
            EXPECT_EQ(scripted.texture.GetTexture(), nullptr);
            EXPECT_EQ(other.texture.GetTexture(), nullptr);
        }
        EXPECT_EQ(1, TextureTriedAgain::LinesNaming(log.lines, c.file))
            << ::testing::PrintToString(log.lines);
    }
}

// The script's value and the set-up name the same file: it is decoded once, and the texture is the
// one decoded. A file changed on disk (at the same size and with an older time, too), or another
// path, is decoded anew.
TEST_F(GpuTextureTest, ATextureGivenItsUnchangedFileAgainIsDecodedOnce) {
    const std::string file = ProjectFile("layers.psd");
    const std::string other = ProjectFile("other.psd");
    TextureTest::WriteBytes(file, TextureTriedAgain::TwoLayerPsd(200));
    TextureTest::WriteBytes(other, TextureTriedAgain::TwoLayerPsd(100));
    TextureTriedAgain::LoadCounter counter;
    Resource::PropertyMaterial material;
    TextureTriedAgain::SetPath(material.textureDiffuse, "$project/layers.psd");
    Resource::Texture* first = material.texture.GetTexture();
    ASSERT_NE(first, nullptr);
    material.Apply();
    EXPECT_EQ(material.texture.GetTexture(), first);
    TextureTriedAgain::SetPath(material.textureDiffuse, "$project/layers.psd");
    EXPECT_EQ(counter.loads[file], 1);
    EXPECT_EQ(TextureTest::Rgba(200, 0, 0), ReadTexels(first->GetImpl()->GetTexture2D()).at(0));

    // Rewritten in place at the same size, its modified time then set back ten seconds (as a copy
    // that keeps the times leaves it): the same file and size, told apart only by its times.
    const auto written = std::filesystem::last_write_time(file);
    const TexImageTest::Bytes same = TextureTriedAgain::TwoLayerPsd(120);
    ASSERT_EQ(same.size(), std::filesystem::file_size(file));
    TextureTest::WriteBytes(file, same);
    std::filesystem::last_write_time(file, written - std::chrono::seconds(10));
    material.Apply();
    EXPECT_EQ(counter.loads[file], 2);
    ASSERT_NE(material.texture.GetTexture(), nullptr);
    EXPECT_EQ(TextureTest::Rgba(120, 0, 0),
              ReadTexels(material.texture.GetTexture()->GetImpl()->GetTexture2D()).at(0));

    // Written anew, two rows taller: the next load decodes it.
    TextureTest::WriteBytes(file, TextureTriedAgain::TwoLayerPsd(50, 4));
    material.Apply();
    EXPECT_EQ(counter.loads[file], 3);
    ASSERT_NE(material.texture.GetTexture(), nullptr);
    EXPECT_EQ(TextureTest::Rgba(50, 0, 0),
              ReadTexels(material.texture.GetTexture()->GetImpl()->GetTexture2D()).at(0));

    TextureTriedAgain::SetPath(material.textureDiffuse, "$project/other.psd");
    EXPECT_EQ(counter.loads[other], 1);
    ASSERT_NE(material.texture.GetTexture(), nullptr);
    EXPECT_EQ(TextureTest::Rgba(100, 0, 0),
              ReadTexels(material.texture.GetTexture()->GetImpl()->GetTexture2D()).at(0));
}
