#pragma once
// For a test about what a process does once (a first registration, a library loaded on first use):
// runs its body in a new start of this program that runs that test alone, so that what the tests
// before it registered or loaded is absent whatever the order. The body's failures are printed by
// that start and fail the test here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace TestSupport {

template <class Body>
void InFreshProcess(Body body) {
    // "threadsafe" starts the program anew; the default ("fast") forks this process, with its state.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace TestSupport
