// Fuzz target: a scene file (".fsf") loaded as the program loads one, through every class the
// engine registers (each component's record, OnLoaded and its resources), stepped once as the
// program's first frame steps it, then written again.
#include "EngineFuzz.h"
#include "Scene/World.h"
#include "app/WorldAccess.h"

namespace {

std::unique_ptr<Tovra::Component::Container> LoadScene(const uint8_t* data, size_t size) {
    const std::string file = EngineFuzz::FreshFolder() + "/scene.fsf";
    if (!EngineFuzz::WriteProjectFile(file, data, size))
        return nullptr;
    std::unique_ptr<Tovra::Component::Container> root = EngineFuzz::NewRoot();
    root->LoadFromPath(EngineFuzz::ProjectPath(file));
    return root;
}

// The World's update of one frame: what the records hold is put to work (the GUI places its
// widgets from theirs). The scripts' step is left out: a fuzzed scene's scripts name no file here.
void StepOnce(Tovra::Component::Container& root) {
    auto* world = dynamic_cast<Tovra::Scene::World*>(Tovra::Tool::WorldAccess::FindWorld(&root));
    if (world == nullptr)
        return;
    Tovra::Tool::GuiHooks::AdvanceFrame();
    world->Update();
    Tovra::Tool::GuiHooks::UpdateLateJoiners();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EngineFuzz::Start();
    for (const std::vector<uint8_t>& seed : EngineFuzz::Seeds("scene"))
        EngineFuzz::KeepAlive(LoadScene(seed.data(), seed.size()));
    EngineFuzz::DropKeptScenesAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<Tovra::Component::Container> root = LoadScene(data, size);
    if (!root)
        return 0;
    StepOnce(*root);
    // A partly loaded scene can be saved too.
    EngineFuzz::SaveToSink(*root);
    EngineFuzz::Drop(root);
    return 0;
}
