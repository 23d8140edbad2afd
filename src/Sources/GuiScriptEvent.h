#pragma once
// GUI script events: a control tells every script component of the GUI's current World that
// something happened to it, by a message named after its object and the event word.
#include <cstdint>
#include <string>

#include "foundation/Vector4.h"

namespace Tovra {
namespace Gui {

class EGuiBaseObject;

// Without a current World nothing happens. Otherwise logs "EGui_<name>_<event>" and hands
// "<name>_<event>" with the 36-byte event block {value, a, b} at once to every script component
// of the World, in the World's list order, each with its own copy of the block.
void SendScriptEvent(EGuiBaseObject* source, const std::string& event, int32_t value,
                     const Math3D::Vector4& a, const Math3D::Vector4& b);

}  // namespace Gui
}  // namespace Tovra
