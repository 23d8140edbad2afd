#pragma once
// The program's whole run: start-up from argv (UTF-8 from the system, handed
// on as UTF-16), the message loop, the exit order, then the process-exit
// teardown of the tool centre's objects and the render context. With fewer than two arguments
// (no scene) the usage goes to standard error first, then the empty world runs.
//
// Environment switches for runs without a user (tests, CI, the sample run
// without a display):
//   VISTALEAF_FRAMES=N       end after N frame-timer ticks; the clock then steps by a fixed
//                            amount per frame instead of following the wall clock
//   VISTALEAF_FRAME_STEP=S   that step in seconds (1/60 unless given)
//   VISTALEAF_CAPTURE=DIR    write each frame as DIR/frame-NNN.png (DIR is made when missing);
//                            a frame that cannot be written ends the run with status 1; a
//                            frame is whole under its name or absent (a run killed mid-write
//                            may leave DIR/frame-NNN.png.writing)
namespace Tovra {
namespace Tool {

int ProgramMain(int argc, char** argv);

}  // namespace Tool
}  // namespace Tovra
