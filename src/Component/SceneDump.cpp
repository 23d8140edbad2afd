/*
 * Appends a plain-text outline of a container tree to a string. WalkTree visits the containers;
 * for each one a heading goes out, then its own property lines, then its components with their
 * properties one level deeper. Nothing is cleared first, so text already in the string stays in
 * front.
 */
#include "Component/SceneDump.h"

#include <cinttypes>
#include <cstdio>

#include "Component/ComponentBase.h"
#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "foundation/String.h"

namespace Tovra {
namespace Component {

namespace {

void Indent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// The id is padded to 16 hexadecimal digits, so 255 comes out as 00000000000000ff. A null name
// leaves the quoted part out.
void Heading(std::string& out, int depth, const char* kind, const char* name, uint64_t id) {
    char idText[32];
    std::snprintf(idText, sizeof idText, "%016" PRIx64, id);
    Indent(out, depth);
    out += kind;
    if (name != nullptr) {
        out += " \"";
        out += name;
        out += "\"";
    }
    out += " id=";
    out += idText;
    out += "\n";
}

void DumpGroups(ComponentBase& object, std::string& out, int depth) {
    for (int g = 0; g < object.GetOwnPropertyGroupCount(); ++g) {
        PropertyGroup* group = object.GetOwnPropertyGroup(g);
        // Asking for the count makes the group's declared Property objects if they do not exist
        // yet, so a dump ends that lazy state.
        for (int p = 0; p < group->GetPropertyCount(); ++p) {
            Property* property = group->GetProperty(p);
            BasicType::String text;
            if (property->value != nullptr) {
                property->value->ToString(text);
            }
            Indent(out, depth);
            out += group->name.GetText();
            out += ".";
            out += property->name.GetText();
            out += " = ";
            out += text.GetText();
            out += "\n";
        }
    }
}

// For a container at depth 1, its heading is indented 2 spaces, its properties and component
// headings 4, and the component properties 6.
void DumpOwn(Container& container, std::string& out, int depth) {
    Heading(out, depth, container.GetClassName().GetText(), container.GetName().GetText(), container.id);
    DumpGroups(container, out, depth + 1);
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        ContainerComponent* component = container.GetComponent(i);
        Heading(out, depth + 1, component->GetClassName().GetText(), nullptr, component->id);
        DumpGroups(*component, out, depth + 2);
    }
}

}  // namespace

void DumpContainerTree(Container& container, std::string& out) {
    int depth = 0;
    WalkTree(
        &container,
        [&](Container* node) {
            // Uses the current depth, then raises it for the children. The second callback lowers
            // it again, so it must run once for each container entered, after its children.
            DumpOwn(*node, out, depth++);
            return WalkStep::Descend;
        },
        [&](Container*) { --depth; });
}

}  // namespace Component
}  // namespace Tovra
