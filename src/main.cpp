// vistaleaf PROJECT_DIR SCENE.fsf [KEY:VALUE ...]
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    return Tovra::Tool::ProgramMain(argc, argv);
}
