#pragma once
// The program's whole run: start-up from argv (UTF-8 from the system, handed
// on as UTF-16), the message loop, the exit order, then the process-exit
// teardown of the tool centre's objects and the render context.
//
// Environment switches for runs without a user (tests, CI, the sample run
// without a display):
//   VISTALEAF_FRAMES=N       end after N frame-timer ticks
//   VISTALEAF_CAPTURE=DIR    write the render window's last frames as PNG into DIR
namespace Tovra {
namespace Tool {

int ProgramMain(int argc, char** argv);

}  // namespace Tool
}  // namespace Tovra
