#pragma once
// The coding server's receiving side as a plain function of the bytes that
// arrive: 4-byte command, for 5000 a 4-byte length n and n bytes. A block is
// handed out only once all of it has arrived, however TCP cut the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tovra {
namespace Script {

class TaskYardBlockReader {
public:
    static constexpr int32_t kBlockCommand = 5000;
    static constexpr int32_t kReceived = 1001;
    static constexpr int32_t kRejected = 1002;
    // Largest block a peer may announce; a longer one cannot be skipped safely.
    static constexpr int32_t kMaxBlock = 1 << 20;

    enum class Outcome {
        kNeedMore,  // all bytes consumed, nothing complete
        kBlock,     // a complete block is in GetBlock(); answer 1001
        kRejected,  // a negative length; answer 1002 and go on
        kFatal,     // a length above the cap; answer 1002 and close
    };

    // Consumes bytes from data until one outcome other than kNeedMore, and
    // answers how many it used in *used. After kFatal it takes nothing more.
    Outcome Feed(const uint8_t* data, size_t size, size_t* used);
    const std::vector<uint8_t>& GetBlock() const { return block; }
    void Reset();

private:
    enum class State { kCommand, kLength, kBody, kDead };
    State state = State::kCommand;
    uint8_t word[4] = {};
    size_t wordFill = 0;
    size_t need = 0;
    std::vector<uint8_t> block;
};

}  // namespace Script
}  // namespace Tovra
