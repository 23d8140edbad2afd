#pragma once
// The most memory the process held resident while a watch lived, above what it held when the
// watch began (Linux: the peak is reset through /proc/self/clear_refs). Where the peak cannot be
// reset, Available() is false and Growth() 0.
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace TestSupport {

class ResidentPeak {
public:
    ResidentPeak() {
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            available = std::fputs("5", f) >= 0;
            available = std::fclose(f) == 0 && available;
        }
        start = Read("VmRSS:");
    }
    bool Available() const { return available; }
    size_t Growth() const {
        const size_t peak = Read("VmHWM:");
        return available && peak > start ? peak - start : 0;
    }

private:
    // A field of /proc/self/status in bytes.
    static size_t Read(const char* field) {
        size_t kb = 0;
        if (FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof(line), f)) {
                if (std::strncmp(line, field, std::strlen(field)) == 0) {
                    std::sscanf(line + std::strlen(field), "%zu", &kb);
                }
            }
            std::fclose(f);
        }
        return kb * 1024;
    }

    bool available = false;
    size_t start = 0;
};

}  // namespace TestSupport
