// The post effects' shaders that keep their taps within a camera's rectangle ("FrameBounds") or
// weigh what a camera left undrawn ("KeepUndrawn") are one source in both shader sets: the frame
// tests that hold those rules draw with the forward set, and RenderPBR 1 reads the other copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace EffectShaderSetsTest {

const std::string kForwardSet = std::string(VL_SOURCE_DIR) + "/enginedata/hls11";
const std::string kPbrSet = std::string(VL_SOURCE_DIR) + "/enginedata/hls11pbr";

std::string ReadShader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool UsesFrameRules(const std::string& text) {
    return text.find("FrameBounds") != std::string::npos || text.find("KeepUndrawn") != std::string::npos;
}

TEST(EffectShaderSetsTest, TheEffectsBoundedShadersAreTheSameInBothSets) {
    // The forward set's shaders that use the rules, and those that include one of them.
    std::set<std::string> ruled;
    for (const auto& entry : std::filesystem::directory_iterator(kForwardSet))
        if (UsesFrameRules(ReadShader(entry.path().string())))
            ruled.insert(entry.path().filename().string());
    std::set<std::string> shared = ruled;
    for (const auto& entry : std::filesystem::directory_iterator(kForwardSet)) {
        const std::string text = ReadShader(entry.path().string());
        for (const std::string& name : ruled)
            if (text.find("#include \"" + name + "\"") != std::string::npos)
                shared.insert(entry.path().filename().string());
    }
    for (const char* known : {"BlurPixel.hls", "HoriBlurOut.Pixel.hls", "VertiBlurOut.Pixel.hls",
                              "DepthOfField.Pixel.hls", "FXAA.Pixel.hls", "TestFrame.Pixel.hls"})
        EXPECT_EQ(1u, shared.count(known)) << known << " no longer uses the rules: the check lost it";
    for (const std::string& name : shared) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(kPbrSet + "/" + name));
        EXPECT_EQ(ReadShader(kForwardSet + "/" + name), ReadShader(kPbrSet + "/" + name))
            << "the RenderPBR set's copy differs";
    }
}

}  // namespace EffectShaderSetsTest
