#include "Resource/ResourcePoolMessages.h"

#include "foundation/Debugger.h"

namespace Tovra {
namespace Resource {

void LogPoolMessage(const ResourcePoolMessage& message, const char* a, const char* b) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The texts are the fixed ones of the table; a and b fill their "%s" fields.
    if (message.category == 0)
        Debugger::Log(message.text, a ? a : "", b ? b : "");
    else
        Debugger::LogFiltered(message.category, message.text, a ? a : "", b ? b : "");
#pragma GCC diagnostic pop
}

}  // namespace Resource
}  // namespace Tovra
