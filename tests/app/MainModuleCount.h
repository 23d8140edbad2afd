#pragma once
// A count the scripts keep in a global of Python's main module, read by the tests that drive them.

namespace AppTest {

// The global's value as a whole number; -1 when there is no such global.
long MainModuleCount(const char* name);

}  // namespace AppTest
