/*
 * Supports the templates that carry script calls into engine components. It runs a waiting set-up
 * before a command, words the log lines for failed property lookups, and copies matrices and boxes
 * into plain records returned by value. The box builders stack: the empty box starts from the zero
 * box, which takes its matrices from the identity record.
 */
#include "script/QXApiAccessors.h"

#include <cfloat>
#include <cstring>

#include "Scene/ScriptAddedSetUp.h"
#include "foundation/Debugger.h"
#include "foundation/ValueText.h"
#include "script/QXApiBodies.h"

namespace Tovra {
namespace Script {
namespace CApi {

void SetUpBeforeCommand(uint32_t low, uint32_t high) {
    // Testing for pending work first keeps the common case, with nothing waiting, down to one
    // check.
    if (Scene::ScriptAddedSetUp::HasPending()) {
        Scene::ScriptAddedSetUp::RunPendingFor(JoinId(low, high));
    }
}

void LogLookupFailure(uint64_t id, const char* group, const char* access, const char* property) {
    Debugger::Log("Script Lookup Errror COMPONENT_CLASSNAME (%s) in Engine_%s_%s%s",
                  BasicType::UInt64ToText(id).GetText(), group, access, property);
}

void LogIndexFailure(const char* className, const char* shortName, int32_t index, const char* property,
                     bool textKind) {
    if (textKind) {
        Debugger::Log("Cannot Access component->%s[*%d]->%s", shortName, index, property);
    } else {
        Debugger::Log("Cannot Access %s->%s[*%d]->%s", className, shortName, index, property);
    }
}

void LogElementFailure(const char* className, const char* shortName, int32_t index, const char* property,
                       int32_t element, bool elementAtFault, bool textKind) {
    // The asterisk marks the index that failed: with index 2 found but element 9 out of range, the
    // line ends in [2]->name[*9].
    if (elementAtFault) {
        if (textKind) {
            Debugger::Log("Cannot Access component->%s[%d]->%s[*%d]", shortName, index, property, element);
        } else {
            Debugger::Log("Cannot Access %s->%s[%d]->%s[*%d]", className, shortName, index, property,
                          element);
        }
    } else if (textKind) {
        Debugger::Log("Cannot Access component->%s[*%d]->%s[%d] ", shortName, index, property, element);
    } else {
        Debugger::Log("Cannot Access %s->%s[*%d]->%s[%d] ", className, shortName, index, property, element);
    }
}

QXMatrix ToRecord(const Math3D::Matrix& m) {
    QXMatrix out;
    // The byte count comes from the record, so both arrays must keep the same element type, order
    // and size.
    std::memcpy(out.m, m.m, sizeof(out.m));
    return out;
}

QXBoundingBox ToRecord(const Geometry::BoundingBox& box) {
    QXBoundingBox out;
    out.min = ToRecord(box.min);
    out.max = ToRecord(box.max);
    out.hasMatrix = box.hasMatrix ? 1 : 0;
    out.matrix = ToRecord(box.matrix);
    out.inverse = ToRecord(box.inverse);
    return out;
}

QXMatrix IdentityRecord() {
    return ToRecord(Math3D::Matrix());
}

QXBoundingBox ZeroBoxRecord() {
    QXBoundingBox out;
    out.min = QXVector3{0, 0, 0};
    out.max = QXVector3{0, 0, 0};
    out.hasMatrix = 0;
    out.matrix = IdentityRecord();
    out.inverse = IdentityRecord();
    return out;
}

QXBoundingBox EmptyBoxRecord() {
    QXBoundingBox out = ZeroBoxRecord();
    // With min above max, the first point merged by per-axis minimum and maximum replaces both
    // ends: x = 3 gives 3 and 3.
    out.min = QXVector3{FLT_MAX, FLT_MAX, FLT_MAX};
    out.max = QXVector3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    return out;
}

const Renderer::DeviceInputState* HeadsetState(const char16_t* device) {
    const BasicType::String name = Utf8(device);
    const char* text = name.GetText();
    // strcmp needs a non-null pointer, so null text is turned away first; the match is
    // case-sensitive.
    if (text == nullptr || std::strcmp(text, Renderer::DeviceInput::DeviceName) != 0) {
        return nullptr;
    }
    return &Renderer::DeviceInput::GetState();
}

}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
