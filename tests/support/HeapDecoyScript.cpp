/*
 * Puts together the Python source of a script class that fills the heap with objects and frees
 * them again, and keeps the table of heap layouts with the test of whether an environment entry
 * has an effect here.
 */
#include "support/HeapDecoyScript.h"

#include <cstring>

#include "support/ProgramScene.h"

#if defined(__SANITIZE_ADDRESS__)
#define VL_MALLOC_REPLACED_BY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_MALLOC_REPLACED_BY_ASAN 1
#endif
#endif

namespace ProgramScene {

const HeapLayout kHeapLayouts[3] = {
    {"default heap", "", 0},
    {"no per-thread cache", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0", 0},
    {"after decoys", "", 12},
};

bool HeapLayoutActs(const char* environment) {
#ifdef VL_MALLOC_REPLACED_BY_ASAN
    static const char kGlibcMalloc[] = "GLIBC_TUNABLES=glibc.malloc.";
    // The size less 1 leaves out the closing zero, so only the prefix is compared: the
    // tcache_count entry matches and gives false, while "" differs at once and gives true.
    return std::strncmp(environment, kGlibcMalloc, sizeof kGlibcMalloc - 1) != 0;
#else
    (void)environment;
    return true;
#endif
}

std::string HeapDecoyScript(const std::string& className, int decoys, const std::vector<std::string>& kinds,
                            const std::string& secondUpdate) {
    std::string text = "class " + className +
                       ":\n"
                       "    def FieldCheck(self):\n"
                       "        return {}\n"
                       "    def OnCreate(self, id):\n"
                       "        self.root = GetWorldContainer().UID\n"
                       "        self.count = 0\n"
                       "        self.decoys = []\n"
                       "        for i in range(" +
                       std::to_string(decoys) +
                       "):\n"
                       "            decoy = EngineContainer.AddNewChild(self.root)\n"
                       "            ComponentBase(decoy).SetProperty('Instance', -1, 'Enabled', 0, False)\n"
                       "            EngineContainer.AddNewComponent(decoy, 'TransformGroup')\n";
    // Each kind is pasted between single quotes as it is, so it must not contain a quote or a
    // backslash.
    for (const std::string& kind : kinds)
        text += "            EngineContainer.AddNewComponent(decoy, '" + kind + "')\n";
    // The append still belongs to the for loop over the decoys. Each decoy's index is looked up
    // just before its deletion, so none is kept while the list of children shrinks. secondUpdate
    // is the whole body of its if, so it needs at least one statement.
    return text +
           "            self.decoys.append(decoy)\n"
           "    def Update(self):\n"
           "        self.count += 1\n"
           "        if self.count == 1:\n"
           "            for decoy in self.decoys:\n"
           "                EngineContainer.DeleteChild(self.root, EngineContainer.GetChildIndex(self.root, "
           "decoy))\n"
           "        if self.count == 2:\n" +
           secondUpdate + kIdleReactions;
}

}  // namespace ProgramScene
