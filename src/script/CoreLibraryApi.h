#pragma once
// The engine functions of ComponentBase and of the "Instance" group of ComponentArchivable that the
// compiled script library calls; declared from their lists (QXApiListComponentBase.inc,
// QXApiListComponentArchivable.inc) in the boundary header. Unknown ids give the zero result (the
// identity for a matrix, an empty text for texts); texts out stay valid until the same function
// runs again.
#include "script/QXInterfaceApi.h"
