#include "app/HmdFailure.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win/MessageBox.h"

namespace Tovra {
namespace Tool {

void HmdShowError(const char* text) {
    Win::ShowMessageBox(nullptr, text, "Vistaleaf", Win::Box::Ok | Win::Box::IconError);
}

void HmdFail(const char* text) {
    HmdShowError(text);
    std::fflush(nullptr);
    // The mode stops where it stands, as a process exit does: no teardown of half-made objects.
    std::_Exit(-1);
}

}  // namespace Tool
}  // namespace Tovra
