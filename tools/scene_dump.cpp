// vistaleaf-scene-dump SCENE.fsf: prints a scene file as an indented tree of containers,
// components and property values, loaded by the engine's own loading code with every engine
// class registered as the program registers them. Classes the engine does not know are
// reported by the loader on standard error and left out. A file that is no scene (a folder,
// an empty file, another kind of file) gets one line on standard error and no tree.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <string>

#include "Component/Container.h"
#include "Component/SceneDump.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "app/SceneLoadFailure.h"
#include "foundation/Path.h"
#include "ToolCommandLine.h"

int main(int argc, char** argv) {
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(
        argc, argv,
        "vistaleaf-scene-dump SCENE.fsf\n"
        "Prints the scene file as a tree of containers, components and property values.\n"
        "Ends with 1 when the file is no scene or did not load completely.",
        1, 1);
    if (command.exitCode >= 0) {
        return command.exitCode;
    }
    const char* given = command.arguments[0].c_str();
    char resolved[PATH_MAX];
    if (realpath(given, resolved) == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], given);
        return 1;
    }
    const Tovra::FileIO::Path scene(resolved);
    const std::string problem = Tovra::Tool::SceneFileProblem(scene);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
        return 1;
    }
    Tovra::Tool::RegisterEngine();
    // The GUI classes of a scene with a GUI are created by name like every other class.
    Tovra::Tool::GuiHooks::ModuleInit();
    Tovra::Component::Container root;
    root.SetRootContainer(&root);
    const bool loaded = root.LoadFromPath(scene);
    std::string text;
    Tovra::Component::DumpContainerTree(root, text);
    std::fputs(text.c_str(), stdout);
    if (!loaded) {
        std::fprintf(stderr, "%s: %s did not load completely\n", argv[0], given);
        return 1;
    }
    return 0;
}
