#pragma once
// Where the interpreter's object arenas come from.
namespace Tovra {
namespace Script {
namespace PythonArenas {

// The interpreter takes its object arenas (1 MiB each) from the C heap instead of a mapping of
// their own each: while the program starts, the heap grows in huge pages (StartupHeap), where an
// arena mapped on its own faults in each of its 4 KiB pages on first touch. Only before the
// interpreter runs (arenas made under one allocator must be freed by it): false while it runs and
// does not already use the heap.
bool UseHeap();
// Whether the interpreter's arenas come from the heap.
bool UsingHeap();

}  // namespace PythonArenas
}  // namespace Script
}  // namespace Tovra
