#pragma once
// The heap while the program starts. Start-up makes most of its memory once (the driver's render
// targets and shadow maps, which it zeroes; its compilers; the interpreter; the scene), and on a
// machine where every first touch of a 4 KiB page is a costly fault that touching is a large part
// of the time to the first frame. From Begin to End the heap grows in one large step marked for
// huge pages and blocks of a few MiB come from it instead of mappings of their own; End puts the
// allocator's usual limits back, so a running program returns freed memory as before.
#include <cstddef>

namespace Tovra {
namespace Memory {
namespace StartupHeap {

// The step the heap grows by at Begin.
constexpr size_t kGrowth = size_t(64) << 20;
// Blocks up to this size come from the heap until End.
constexpr size_t kLargestHeapBlock = size_t(32) << 20;

// Call first in main, before other threads exist. Does nothing under AddressSanitizer (its
// allocator has no such heap); true when the grown heap was marked. A second call before End
// changes nothing.
bool Begin();
// Puts the allocator's limits back; nothing without a Begin. Call after the first frame.
void End();
// Whether Begin marked the heap and End has not been called yet.
bool Active();

}  // namespace StartupHeap
}  // namespace Memory
}  // namespace Tovra
