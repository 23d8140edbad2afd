/*
 * Cuts a byte stream into blocks with a small state machine. The partly filled word and block
 * survive between calls, so the stream may be split anywhere: after 5000, 3 and two body bytes
 * Feed asks for more, and one further byte completes the block.
 */
#include "Object/TaskYardComponent/TaskYardBlockReader.h"

#include <algorithm>
#include <cstring>

namespace Tovra {
namespace Script {

// The only way out of the dead state; until then Feed uses no bytes and answers kNeedMore.
void TaskYardBlockReader::Reset() {
    state = State::kCommand;
    wordFill = 0;
    need = 0;
    block.clear();
}

TaskYardBlockReader::Outcome TaskYardBlockReader::Feed(const uint8_t* data, size_t size, size_t* used) {
    size_t at = 0;
    Outcome outcome = Outcome::kNeedMore;
    while (outcome == Outcome::kNeedMore && state != State::kDead) {
        if (state == State::kBody) {
            const size_t take = std::min(need - block.size(), size - at);
            block.insert(block.end(), data + at, data + at + take);
            at += take;
            if (block.size() == need) {
                state = State::kCommand;
                outcome = Outcome::kBlock;
            }
            if (at == size)
                break;
            continue;
        }
        while (wordFill < 4 && at < size)
            word[wordFill++] = data[at++];
        if (wordFill < 4)
            break;
        wordFill = 0;
        int32_t value;
        std::memcpy(&value, word, 4);
        if (state == State::kCommand) {
            // Other commands are skipped as single words, without reading a length.
            if (value == kBlockCommand)
                state = State::kLength;
            continue;
        }
        // The length of a block.
        if (value < 0) {
            state = State::kCommand;
            outcome = Outcome::kRejected;
        } else if (value > kMaxBlock) {
            state = State::kDead;
            outcome = Outcome::kFatal;
        } else {
            // The last block stays readable until the next accepted length arrives here.
            block.clear();
            need = static_cast<size_t>(value);
            state = State::kBody;
            if (need == 0) {
                state = State::kCommand;
                outcome = Outcome::kBlock;
            }
        }
    }
    if (used)
        *used = at;
    return outcome;
}

}  // namespace Script
}  // namespace Tovra
