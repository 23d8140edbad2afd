// vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]
#include "app/ProgramMain.h"
#include "foundation/StartupHeap.h"

int main(int argc, char** argv) {
    // Before any library or thread allocates: the program ends it after its first frame.
    Tovra::Memory::StartupHeap::Begin();
    return Tovra::Tool::ProgramMain(argc, argv);
}
