#pragma once
// Waits for one key on the terminal without echo. Without a terminal on
// standard input it answers end-of-input (-1) at once and never blocks.
namespace Tovra {
namespace Crash {

int ReadConsoleKey();

}  // namespace Crash
}  // namespace Tovra
