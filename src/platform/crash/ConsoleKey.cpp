/*
 * Reads one byte from the terminal on standard input with line buffering and echo switched off,
 * then puts the saved settings back before it answers.
 */
#include "platform/crash/ConsoleKey.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace Tovra {
namespace Crash {

int ReadConsoleKey() {
    if (!isatty(STDIN_FILENO)) {
        return -1;
    }
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        return -1;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char c = 0;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &c, 1);
    } while (n < 0 && errno == EINTR);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // A read of 0 bytes is end-of-input and answers -1, like a failed read.
    return n == 1 ? c : -1;
}

}  // namespace Crash
}  // namespace Tovra
