#pragma once
// The mouse input of the GUI's coming frame, and what waits for the frames after it. A frame shows
// each button at most one press and one release, and the pointer at one place: a press or release
// that the coming frame cannot show (the next click of a button whose click is still being
// handled, or a button at another place than one already pressed there) waits, in order, with the
// moves behind it, and the next frames take it. Input made while the program draws a slow frame is
// therefore never overwritten.
#include <cstdint>
#include <deque>

#include "foundation/Vector2.h"

namespace Tovra {
namespace Gui {

constexpr int kGuiButtonCount = 3;

// What the coming frame will read.
struct GuiMouseFrame {
    Math3D::Vector2 pointer;
    int32_t buttons[kGuiButtonCount] = {0, 0, 0};
    // One per button: a release is a click only when its own button went down in this frame,
    // not when another button did.
    int32_t pressFrames[kGuiButtonCount] = {0, 0, 0};
    // A press or release is set for the coming frame: the pointer stays where it happened.
    bool edgeSet = false;
};

class GuiInputQueue {
public:
    // The pointer moved to the position.
    void Move(GuiMouseFrame& next, const Math3D::Vector2& position);
    // The button (0..2) went down or up where the pointer last moved; frame is the frame counter.
    void Button(GuiMouseFrame& next, int32_t frame, int button, bool down);
    // After a frame's roll-over: the coming frame takes what waited, in order, as far as it fits.
    void StartFrame(GuiMouseFrame& next, int32_t frame);
    bool IsEmpty() const { return waiting.empty(); }
    void Clear();

private:
    enum class Kind { Move, Down, Up };
    struct Input {
        Kind kind;
        int button;
        Math3D::Vector2 position;
    };
    // Sets the input into the coming frame; false when that frame cannot show it.
    static bool Fit(GuiMouseFrame& next, int32_t frame, const Input& input);
    // The pointer may still move for the coming frame: no press or release holds it.
    static bool PointerFree(const GuiMouseFrame& next);

    std::deque<Input> waiting;
    Math3D::Vector2 latest;
};

}  // namespace Gui
}  // namespace Tovra
