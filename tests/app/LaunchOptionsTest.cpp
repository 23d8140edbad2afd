/*
 * Feeds made-up command lines to the launch option parser and checks the options, the headset flag
 * and the log lines that come out. Most tests go through Parse, which puts a program name, project
 * and scene in front of the options under test and starts from default options. Expected values
 * are written out in full, so a changed default or minimum shows up in many rows at once. The last
 * test records the log during a parse to check which sizes are reported as badly written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "foundation/String.h"
#include "support/LogRecorder.h"

using Tovra::BasicType::WideString;
using Tovra::Tool::LaunchOptionParser;
using Tovra::Tool::LaunchOptions;

namespace {

// What one parse leaves behind. The headset flag is not part of LaunchOptions; the parser writes
// it through a separate pointer, so it needs a starting value here.
struct Parsed {
    LaunchOptions options;
    bool hmd = false;
};

// Runs the parser over "vistaleaf PROJECT SCENE" followed by the options.
Parsed Parse(std::vector<std::u16string> options) {
    // Options are read from the fourth argument on, so these three must come first or the first
    // options under test would be taken for the project and scene.
    std::vector<std::u16string> args = {u"vistaleaf", u"Project", u"Scene.fsf"};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers are gathered only once args is complete: adding a string later could move the
    // others and leave pointers to their old places.
    std::vector<const char16_t*> argv;
    for (const auto& a : args) {
        argv.push_back(a.c_str());
    }
    Parsed p;
    LaunchOptionParser::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &p.options, &p.hmd);
    return p;
}

std::string Utf8(const WideString& w) {
    // The text is copied into the returned std::string before this statement ends, so the result
    // does not depend on the converted string's lifetime.
    return w.ToUtf8String().GetText();
}

}  // namespace

TEST(LaunchOptionsTest, DefaultsAreTheLaunchDefaults) {
    Parsed p = Parse({});
    EXPECT_EQ(p.options.width, 1280);
    EXPECT_EQ(p.options.height, 716);
    // Compares the float's bits, which are those of 0.56f, so even a neighbouring value fails. The
    // memcpy reads them without breaking the aliasing rules.
    uint32_t bits;
    std::memcpy(&bits, &p.options.ratio, 4);
    EXPECT_EQ(bits, 0x3F0F5C29u);
    EXPECT_FALSE(p.options.fullScreen);
    EXPECT_EQ(Utf8(p.options.name), "Vistaleaf");
    EXPECT_TRUE(p.options.showLog);
    EXPECT_TRUE(p.options.showConsole);
    EXPECT_FALSE(p.hmd);
}

// Sizes use the leading digits after any spaces, raised to at least 800 for X and 600 for Y:
// \"X:abc\" has no digits and gives 800, and \"X:99999999999999\" stops at 2147483647. Keys are
// case-sensitive and need their colon, and NAME takes everything after the first one, so
// \"NAME:a:b\" gives \"a:b\". Unknown words leave a switch at its default. A repeated X takes the
// last value, whereas HMD:0 does not undo an earlier HMD:1.
TEST(LaunchOptionsTest, OptionTable) {
    struct Case {
        std::vector<std::u16string> args;
        int width, height;
        float ratio;
        const char* name;
        bool log, console, max, hmd;
    } cases[] = {
        {{u"X:640"}, 800, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X:abc"}, 800, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X:"}, 800, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X:1920"}, 1920, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X: 1920px"}, 1920, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X:-5000"}, 800, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X:99999999999999"}, 2147483647, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"Y:100"}, 1280, 600, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"Y:1080"}, 1280, 1080, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"x:1920"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"X1920"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"NAME:a:b"}, 1280, 716, 0.56f, "a:b", true, true, false, false},
        {{u"NAME:"}, 1280, 716, 0.56f, "", true, true, false, false},
        {{u"name:Other"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"HMD:1"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, true},
        {{u"HMD:true"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, true},
        {{u"HMD:yes"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"HMD:TRUE"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"HMD:1", u"HMD:0"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, true},
        {{u"LOG:False"}, 1280, 716, 0.56f, "Vistaleaf", false, true, false, false},
        {{u"LOG:0"}, 1280, 716, 0.56f, "Vistaleaf", false, true, false, false},
        {{u"LOG:1"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"LOG:no"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"log:false"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"CONSOLE:false"}, 1280, 716, 0.56f, "Vistaleaf", true, false, false, false},
        {{u"MAX:True"}, 1280, 716, 0.56f, "Vistaleaf", true, true, true, false},
        {{u"MAX:on"}, 1280, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"RATIO:0.75"}, 1280, 716, 0.75f, "Vistaleaf", true, true, false, false},
        {{u"RATIO:-2"}, 1280, 716, -2.0f, "Vistaleaf", true, true, false, false},
        {{u"RATIO:zero"}, 1280, 716, 0.0f, "Vistaleaf", true, true, false, false},
        {{u"X:1000", u"X:1500"}, 1500, 716, 0.56f, "Vistaleaf", true, true, false, false},
        {{u"Y:700", u"X:900", u"NAME:Demo", u"unknown:1", u"LOG:false", u"CONSOLE:0"},
         900,
         700,
         0.56f,
         "Demo",
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        // The row's options joined together, so that a failed check names the row it came from.
        std::string label;
        for (const auto& a : c.args) {
            label += WideString(a.c_str()).ToUtf8String().GetText();
            label += " ";
        }
        EXPECT_EQ(p.options.width, c.width) << label;
        EXPECT_EQ(p.options.height, c.height) << label;
        EXPECT_FLOAT_EQ(p.options.ratio, c.ratio) << label;
        EXPECT_EQ(Utf8(p.options.name), c.name) << label;
        EXPECT_EQ(p.options.showLog, c.log) << label;
        EXPECT_EQ(p.options.showConsole, c.console) << label;
        EXPECT_EQ(p.options.fullScreen, c.max) << label;
        EXPECT_EQ(p.hmd, c.hmd) << label;
    }
}

// An empty name given on the command line is kept as an empty string and does not fall back to the
// default title.
TEST(LaunchOptionsTest, EmptyNameDiffersFromTheDefault) {
    Parsed p = Parse({u"NAME:"});
    EXPECT_EQ(p.options.name.GetLength(), 0);
    EXPECT_NE(p.options.name, WideString(u"Vistaleaf"));
}

// Builds its own argument list, since Parse would put a project and scene in front. The texts at
// positions 1 and 2 look like options but stand where the project and scene belong, so width and
// name keep their defaults.
TEST(LaunchOptionsTest, FirstTwoArgumentsAreNeverOptions) {
    const char16_t* argv[] = {u"vistaleaf", u"X:1920", u"NAME:scene"};
    LaunchOptions options;
    bool hmd = false;
    LaunchOptionParser::ParseCommandLine(3, argv, &options, &hmd);
    EXPECT_EQ(options.width, 1280);
    EXPECT_EQ(Utf8(options.name), "Vistaleaf");
}

// 1e300 is far above the largest float, about 3.4e38, and a plain conversion of such a value is
// undefined in C++. The test fixes the result as positive infinity.
TEST(LaunchOptionsTest, RatioPastTheFloatRangeStaysDefined) {
    Parsed p = Parse({u"RATIO:1e300"});
    EXPECT_TRUE(std::isinf(p.options.ratio));
    EXPECT_GT(p.options.ratio, 0.0f);
}

// A size that is not a whole number is read as before (its leading digits, raised to the minimum)
// and said in one line naming the size used; a whole number, however large or small, says nothing.
TEST(LaunchOptionsTest, ASizeThatIsNoWholeNumberIsSaidWithTheSizeUsed) {
    // In \"Y:1e3\" the digits stop at the e, so 1 is read and raised to 600, and the line reports
    // 600. A value such as \"X:640\" is raised too but is a whole number, so nothing is said.
    // RATIO takes fractions and exponents, so it is not subject to this check.
    struct Case {
        std::u16string option;
        const char* line;  // nullptr: no line
    } cases[] = {
        {u"Y:1e3", "Option Y:1e3 is not a whole number; the height used is 600."},
        {u"X:1920px", "Option X:1920px is not a whole number; the width used is 1920."},
        {u"X:abc", "Option X:abc is not a whole number; the width used is 800."},
        {u"X:", "Option X: is not a whole number; the width used is 800."},
        {u"Y:1080.0", "Option Y:1080.0 is not a whole number; the height used is 1080."},
        {u"X:1920", nullptr},
        {u"X: 1920", nullptr},
        {u"Y:+900", nullptr},
        {u"X:640", nullptr},
        {u"X:-5000", nullptr},
        {u"X:99999999999999999999", nullptr},
        {u"RATIO:1e3", nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = WideString(c.option.c_str()).ToUtf8String().GetText();
        // Made anew for each case just before the parse, so the lines it holds come from this
        // option alone.
        TestSupport::LogRecorder log;
        Parse({c.option});
        if (!c.line) {
            EXPECT_TRUE(log.lines.empty()) << label << ": " << (log.lines.empty() ? "" : log.lines[0]);
            continue;
        }
        // Must stop the test on failure, because the next check reads lines[0].
        ASSERT_EQ(1u, log.lines.size()) << label;
        // Looks for the text anywhere in the line, so a prefix added by the logger does not
        // matter.
        EXPECT_NE(std::string::npos, log.lines[0].find(c.line)) << label << ": " << log.lines[0];
    }
}
