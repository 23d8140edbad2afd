/*
 * Prints the command-line help to a stream the caller picks, in a fixed order: the option text,
 * where the guide is, and on request a closing line about the empty world.
 */
#include "app/ProgramUsage.h"

namespace Tovra {
namespace Tool {

// The stream stays open and belongs to the caller; write errors are not reported.
void PrintProgramUsage(std::FILE* out, const std::string& guide, bool emptyWorld) {
    // The text goes out through fputs, which reads no format, so a percent sign added to it needs
    // no doubling.
    std::fputs(
        "usage: vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]\n"
        "       vistaleaf --help     this text\n"
        "  PROJECT_DIR   the project folder\n"
        "  SCENE.fsf     the scene to run, relative to PROJECT_DIR (or its full path)\n"
        "Options, after the scene (unknown keys are ignored):\n"
        "  X:1280 Y:716  the main window's outer size (at least 800 x 600)\n"
        "  RATIO:0.56    height to width of the render view\n"
        "  HMD:1         run on the head-mounted display (a simulated headset on this build)\n"
        "  LOG:0         no log window\n"
        "  CONSOLE:0     no Python console window\n"
        "  MAX:1         full screen\n"
        "  NAME:text     window title; PROJECT_DIR/Assets/text.ico becomes its icon\n"
        "Environment:\n"
        "  SDL_VIDEODRIVER=offscreen EGL_PLATFORM=surfaceless   run without a display\n"
        "  VISTALEAF_FRAMES=N        end after N frames; without it a run goes on until it is stopped\n"
        "  VISTALEAF_FRAME_STEP=S    the clock's step per frame in seconds with VISTALEAF_FRAMES (1/60)\n"
        "  VISTALEAF_CAPTURE=DIR     write every frame as DIR/frame-001.png, ...\n"
        "  VISTALEAF_HMD_HEAD=x,y,z VISTALEAF_HMD_TURN=yaw,pitch,roll VISTALEAF_HMD_PRESS=A,...\n"
        "  VISTALEAF_HMD=missing|no-runtime|lost   the simulated headset (HMD:1)\n"
        "  XDG_DOCUMENTS_DIR         holds the settings, quillmere/Engine.Config (else ~/Documents)\n",
        out);
    // An empty path means no guide was found beside the program, so the reader is pointed to the
    // source tree.
    if (guide.empty()) {
        std::fputs("The user guide is docs/guide.md of the source tree.\n", out);
    } else {
        // The path is an argument and not the format, so percent signs in a folder name print as
        // they are.
        std::fprintf(out, "The user guide: %s\n", guide.c_str());
    }
    if (emptyWorld) {
        std::fputs("No scene was named: an empty world runs now.\n", out);
    }
    // Pushes the text out now, so that it does not sit in the stream's buffer while the program
    // runs on.
    std::fflush(out);
}

}  // namespace Tool
}  // namespace Tovra
