#include "platform/win/WinMsgDelegate.h"

namespace Tovra {
namespace Utility {

WinMsgDelegate::WinMsgDelegate() {
    window.reset(new CustomWindow(&observers));
}

WinMsgDelegate::~WinMsgDelegate() {
    // The window goes first: it must not offer a message to a list that is gone.
    window.reset();
}

}  // namespace Utility
}  // namespace Tovra
