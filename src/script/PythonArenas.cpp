/*
 * Swaps the interpreter's arena functions for malloc and free, and recognises the swap later by
 * comparing function pointers.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "script/PythonArenas.h"

#include <cstdlib>

namespace Tovra {
namespace Script {
namespace PythonArenas {

namespace {

void* AllocateArenaFromHeap(void*, size_t size) {
    return std::malloc(size);
}

void FreeArenaToHeap(void*, void* arena, size_t) {
    std::free(arena);
}

}  // namespace

bool UseHeap() {
    // Checked before the running test, so a repeated call still succeeds once the interpreter is
    // up.
    if (UsingHeap()) {
        return true;
    }
    if (Py_IsInitialized()) {
        return false;
    }
    PyObjectArenaAllocator allocator{nullptr, AllocateArenaFromHeap, FreeArenaToHeap};
    // The interpreter copies the struct, so a local one is enough.
    PyObject_SetArenaAllocator(&allocator);
    return true;
}

bool UsingHeap() {
    PyObjectArenaAllocator allocator{};
    PyObject_GetArenaAllocator(&allocator);
    return allocator.alloc == AllocateArenaFromHeap && allocator.free == FreeArenaToHeap;
}

}  // namespace PythonArenas
}  // namespace Script
}  // namespace Tovra
