#pragma once
// Helpers shared by the image codec tests: little-endian writers and a log recorder.
#include "support/Bytes.h"
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Debugger.h"

namespace TexImageTest {

using TestBytes::Bytes;

inline void Put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, int(v & 0xFFFF));
    Put16(b, int(v >> 16));
}

inline void PutBE16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

inline void PutBE32(Bytes& b, uint32_t v) {
    PutBE16(b, int(v >> 16));
    PutBE16(b, int(v & 0xFFFF));
}

inline void PutText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

// Records every logged line while it lives, with every category switched on.
class LogRecorder : public Tovra::Debugger::LoggerHandler {
public:
    LogRecorder() : savedMask(Tovra::Debugger::LogMask) {
        Tovra::Debugger::LogMask = 0xFFFFFFFF;
        Tovra::Debugger::Instance()->AddLoggerHandler(this);
    }
    ~LogRecorder() override {
        Tovra::Debugger::Instance()->RemoveLoggerHandler(this);
        Tovra::Debugger::LogMask = savedMask;
    }
    bool HandleLog(Tovra::Debugger::Debugger*, const char* line) override {
        lines.push_back(line);
        return true;
    }
    bool Saw(const std::string& line) const {
        for (const std::string& l : lines) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    uint32_t savedMask;
};

}  // namespace TexImageTest
