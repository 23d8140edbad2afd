#pragma once
// The launch options of the program and the reader of its key:value command-line options.
#include "foundation/WideString.h"

namespace Tovra {
namespace Tool {

struct LaunchOptions {
    int width = 1280;  // outer size of the main (or mirror) window
    int height = 716;
    float ratio = 0.56f;  // height per width while the frame edge is dragged
    bool fullScreen = false;
    BasicType::WideString name{u"Vistaleaf"};  // window title and icon choice
    bool showLog = true;
    bool showConsole = true;
};

// Options are "KEY:VALUE" with the keys X, Y, RATIO, HMD, LOG, CONSOLE, MAX and
// NAME, compared exactly; anything else is ignored without a message.
class LaunchOptionParser {
public:
    static constexpr int MinimumWidth = 800;
    static constexpr int MinimumHeight = 600;

    // Reads argv[3] .. argv[argc - 1] in turn, later ones overriding earlier
    // ones (argv[1] is the project folder, argv[2] the scene).
    static void ParseCommandLine(int argc, const char16_t* const* argv, LaunchOptions* options,
                                 bool* hmdMode);
    // Applies one option.
    static void ParseOption(const char16_t* argument, LaunchOptions* options, bool* hmdMode);

    // Numbers as the options read them: leading blanks and a sign, then digits
    // (or a decimal number); text that is not a number reads as 0.
    static int TextToInt(const char16_t* text);
    static double TextToDouble(const char16_t* text);
};

}  // namespace Tool
}  // namespace Tovra
