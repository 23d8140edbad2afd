#pragma once
// A test that runs the built program on a project of its own making: skipped where the program is
// not built; a scratch folder holding run/docs (the folder the program runs in) and
// project/Scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramProcess.h"
#include "support/TestFolders.h"

namespace TestSupport {

class ProgramProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BuiltProgram()))
            GTEST_SKIP() << BuiltProgram() << " is built with the tests";
        std::filesystem::create_directories(scratch / "run/docs");
        std::filesystem::create_directories(project + "/Scripts");
    }

    ScratchFolder scratch;
    const std::string project = scratch / "project";
};

}  // namespace TestSupport
