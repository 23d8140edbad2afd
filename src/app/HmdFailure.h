#pragma once
// How the head-mounted-display mode gives up: an error box captioned
// "Vistaleaf" (answered by itself when headless), then the process ends with
// status -1 (255 on this system) without running the usual exit.
namespace Tovra {
namespace Tool {

[[noreturn]] void HmdFail(const char* text);
// The box alone, for failures the mode survives.
void HmdShowError(const char* text);

}  // namespace Tool
}  // namespace Tovra
