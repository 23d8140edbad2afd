#pragma once
// A script for runs in another heap layout: the objects it builds take memory that objects of the
// same kinds held just before.
#include <string>
#include <vector>

namespace ProgramScene {

// The heap layouts a run is tried in: the default heap, glibc without its per-thread cache, and after
// `decoys` objects were made and deleted first (a run's script makes them through HeapDecoyScript).
struct HeapLayout {
    const char* name;
    const char* environment;  // an entry for the program's environment, or ""
    int decoys;
};
extern const HeapLayout kHeapLayouts[3];

// Whether a layout's environment entry (or "") changes the heap of this build's programs. glibc's
// malloc settings reach no allocator under AddressSanitizer, which replaces malloc: there a glibc
// layout would only repeat the default heap's run.
bool HeapLayoutActs(const char* environment);
inline bool HeapLayoutActs(const HeapLayout& layout) {
    return HeapLayoutActs(layout.environment);
}

// The Python class className: its OnCreate makes `decoys` switched-off objects, each with a
// TransformGroup and a component of every kind given, and its first Update deletes them; its
// second Update runs secondUpdate (lines indented by twelve spaces; self.root is the World's
// root). The idle reactions close it.
std::string HeapDecoyScript(const std::string& className, int decoys, const std::vector<std::string>& kinds,
                            const std::string& secondUpdate);

}  // namespace ProgramScene
