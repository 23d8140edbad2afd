// vistaleaf-scene-dump SCENE.fsf: prints a scene file as an indented tree of containers,
// components and property values, loaded by the engine's own loading code with every engine
// class registered as the program registers them. Classes the engine does not know are
// reported by the loader on standard error and left out.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <string>

#include "Component/Container.h"
#include "Component/SceneDump.h"
#include "app/RegisterEngine.h"
#include "foundation/Path.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCENE.fsf\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (realpath(argv[1], resolved) == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    Tovra::Tool::RegisterEngine();
    Tovra::Component::Container root;
    root.SetRootContainer(&root);
    const bool loaded = root.LoadFromPath(Tovra::FileIO::Path(resolved));
    std::string text;
    Tovra::Component::DumpContainerTree(root, text);
    std::fputs(text.c_str(), stdout);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s did not load completely\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
