#pragma once
// A generator's run with the engine's log held back: the engine writes its log
// lines to standard error, and a generator sets up more of the engine than it
// uses (a render context without a device, whose shaders cannot build). The
// lines are shown only when the run fails, after the line that says why.
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace HeldLog {

inline int Run(const std::function<int()>& body) {
    std::fflush(stderr);
    FILE* held = std::tmpfile();
    const int saved = held ? dup(2) : -1;
    if (!held || saved < 0 || dup2(fileno(held), 2) < 0) {
        if (held) {
            std::fclose(held);
        }
        return body();
    }
    const int status = body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    if (status != 0) {
        std::rewind(held);
        char block[4096];
        for (size_t read; (read = std::fread(block, 1, sizeof block, held)) > 0;) {
            std::fwrite(block, 1, read, stderr);
        }
    }
    std::fclose(held);
    return status;
}

}  // namespace HeldLog
