// A scene with a whole GUI (root, GUI camera, panel, texture, label with its font, button, slider,
// scroll view, grid) and a particle system: it saves, reloads and saves the same bytes, and the
// reloaded widgets fill the same geometry; cut short or overwritten at any field boundary of a
// GUI or particle record it loads without reading outside its bytes and reports what it dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/SceneTestSupport.h"
#include "Component/ContainerSetList.h"
#include "Resource/ResourcePath.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Scene/World.h"
#include "Scene/WorldModule.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiGrid.h"
#include "Sources/GuiModule.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"
#include "Sources/GuiWidget.h"
#include "Sources/ParticleSystem/EFxParticleSystem.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"
#include "foundation/MemFile.h"

namespace GuiSceneRoundTripFile {

using namespace Tovra;
using Component::Container;
using Component::ContainerComponent;

// A memory file that notes where each write starts: the field boundaries of what is saved.
class BoundaryFile : public FileIO::MemFile {
public:
    void Write(const void* data, int32_t count) override {
        starts.push_back(Tell());
        FileIO::MemFile::Write(data, count);
    }
    std::vector<int64_t> starts;
};

std::vector<uint8_t> SaveRecord(FileIO::ArchiveTarget& target, std::vector<int64_t>* boundaries = nullptr) {
    BoundaryFile memory;
    {
        FileIO::Archive ar(&memory);
        EXPECT_TRUE(target.Save(ar));
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(memory.GetSize()));
    memory.Rewind();
    if (!bytes.empty()) {
        memory.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    if (boundaries != nullptr) {
        *boundaries = memory.starts;
    }
    return bytes;
}

Container* RunCreator(const char* name, Container* parent) {
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    for (int g = 0; g < groups->GetCount(); ++g) {
        Component::ContainerSetCreatorTable* creators = (*groups)[g]->creators;
        for (int c = 0; c < creators->GetCount(); ++c) {
            if ((*creators)[c]->displayName == BasicType::InternString(name)) {
                return (*creators)[c]->creator(parent);
            }
        }
    }
    return nullptr;
}

void Place(Container* c, float x, float y) {
    static_cast<Scene::TransformGroup*>(c->GetComponent(0))->SetLocalPosition(x, y, 0);
}

// Every component of the tree, depth first, a container's components before its children's.
void CollectComponents(Container* c, std::vector<ContainerComponent*>& out) {
    for (int i = 0; i < c->GetComponentCount(); ++i) {
        out.push_back(c->GetComponent(i));
    }
    for (int i = 0; i < c->GetChildCount(); ++i) {
        CollectComponents(c->GetChild(i), out);
    }
}

int CountContainers(Container* c) {
    int count = 1;
    for (int i = 0; i < c->GetChildCount(); ++i) {
        count += CountContainers(c->GetChild(i));
    }
    return count;
}

// What each widget fills, in tree order.
std::vector<std::vector<float>> GeometryLists(Container* root) {
    std::vector<ContainerComponent*> all;
    CollectComponents(root, all);
    std::vector<std::vector<float>> lists;
    for (ContainerComponent* component : all) {
        auto* widget = dynamic_cast<Gui::EGuiWidget*>(component);
        if (widget == nullptr) {
            continue;
        }
        const Gui::EGuiGeometry& g = widget->GetGeometry();
        std::vector<float> values;
        for (const Math3D::Vector3& v : g.vertices) {
            values.insert(values.end(), {v.x, v.y, v.z});
        }
        for (const Math3D::Vector2& uv : g.uvs) {
            values.insert(values.end(), {uv.x, uv.y});
        }
        for (const Math3D::Color& c : g.colors) {
            values.insert(values.end(), {c.r, c.g, c.b, c.a});
        }
        lists.push_back(values);
    }
    return lists;
}

bool IsGuiOrParticleRecord(ContainerComponent* component) {
    return component->IsKindOf(EngineNames::EGuiBaseObject) ||
           component->IsKindOf(BasicType::InternString("EFxParticleSystem")) ||
           component->IsKindOf(BasicType::InternString("EFxBillboardParticleRenderer"));
}

class GuiSceneRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's folders by their aliases, as the program has them: the creators' fonts.
        Resource::ResourcePath::Instance();
        Scene::RegisterWorldModule();
        Scene::RegisterWorldCreators();
        Gui::EGuiGlobals::Reset();
        Gui::EGuiModuleInit();
        mainView.viewportWidth = 640;
        mainView.viewportHeight = 480;
        Gui::EGuiGlobals::SetMainView(&mainView);
    }
    void TearDown() override {
        Release(scene);
        Gui::EGuiGlobals::Reset();
    }

    std::unique_ptr<Container> NewRoot() {
        std::unique_ptr<Container> root(new Container);
        root->SetRootContainer(root.get());
        return root;
    }
    static void Release(std::unique_ptr<Container>& root) {
        if (root) {
            root->RemoveAllChildren();
            root.reset();
        }
        Container::FlushDeferredDeletes();
    }
    static void Frames(Container* root, int count) {
        auto* world =
            dynamic_cast<Scene::World*>(root->GetComponentCount() > 1 ? root->GetComponent(1) : nullptr);
        for (int i = 0; i < count; ++i) {
            Gui::EGuiGlobals::AdvanceFrame();
            if (world != nullptr) {
                world->Update();
            }
            Gui::EGuiGlobals::AdvanceMouseButtonStates();
        }
    }

    // The whole GUI through the engine's own creators where it has them.
    void BuildScene() {
        scene = NewRoot();
        scene->Rename("Scene");
        scene->CreateComponent(EngineNames::TransformGroup);
        auto* world = static_cast<Scene::World*>(scene->CreateComponent(EngineNames::World));
        Gui::EGuiGlobals::SetWorld(world);
        Gui::EGuiPanel* panel = Gui::CreateDefaultGui(nullptr);
        ASSERT_NE(panel, nullptr);
        Container* ui = panel->owner;
        Container* texture = RunCreator("EGuiTexture", ui);
        Container* label = RunCreator("EGuiLabel", ui);
        Container* button = RunCreator("EGuiButton", ui);
        Container* slider = RunCreator("EGuiSlider", ui);
        ASSERT_TRUE(texture && label && button && slider);
        Place(texture, -200, 100);
        Place(label, 0, 100);
        Place(button, 200, 100);
        Place(slider, 0, -100);
        // A clipping panel with a scroll view over a grid of two textures.
        Container* scrolled = Gui::CreateGuiChildContainer(ui);
        scrolled->Rename("Scrolled");
        auto* clip = static_cast<Gui::EGuiPanel*>(scrolled->CreateComponent(EngineNames::EGuiPanel));
        clip->GetPanelGroup().clipType.value = Gui::ClipSoft;
        clip->GetPanelGroup().clipRange.value = Math3D::Vector4(0, 0, 300, 200);
        ASSERT_NE(scrolled->CreateComponent(EngineNames::EGuiScrollView), nullptr);
        Container* gridHolder = Gui::CreateGuiChildContainer(scrolled);
        gridHolder->Rename("Grid");
        auto* grid = static_cast<Gui::EGuiGrid*>(gridHolder->CreateComponent(EngineNames::EGuiGrid));
        ASSERT_NE(grid, nullptr);
        grid->GetGridGroup().cellWidth.value = 120;
        Container* firstCell = RunCreator("EGuiTexture", gridHolder);
        ASSERT_NE(firstCell, nullptr);
        // A cell dragged with the finger scrolls the view above it.
        ASSERT_NE(firstCell->CreateComponent(EngineNames::EGuiDragScrollView), nullptr);
        ASSERT_NE(RunCreator("EGuiTexture", gridHolder), nullptr);
        ASSERT_NE(RunCreator("EFxParticleSystem", scene.get()), nullptr);
        Frames(scene.get(), 3);
    }
    // The built scene after one save and reload: a fresh scene still holds values that the
    // first frames after a load settle (world matrices kept from before the GUI root's scale,
    // the button's normal image until it takes its texture's), so the round trip starts there.
    std::vector<uint8_t> SettledSceneBytes() {
        BuildScene();
        const std::vector<uint8_t> built = SaveRecord(*scene);
        Release(scene);
        std::unique_ptr<Container> settled;
        EXPECT_TRUE(Reload(built, settled));
        Frames(settled.get(), 3);
        const std::vector<uint8_t> bytes = SaveRecord(*settled);
        Release(settled);
        return bytes;
    }
    // Loads the bytes into a fresh root: whether the load reported success.
    bool Reload(const std::vector<uint8_t>& bytes, std::unique_ptr<Container>& into) {
        into = NewRoot();
        SceneTest::ByteFile file(bytes);
        FileIO::Archive ar(&file);
        const bool loaded = into->Load(ar);
        into->OnLoaded();
        if (into->GetComponentCount() > 1) {
            Gui::EGuiGlobals::SetWorld(dynamic_cast<Scene::World*>(into->GetComponent(1)));
        }
        Gui::EGuiGlobals::SetMainView(&mainView);
        return loaded;
    }

    std::unique_ptr<Container> scene;
    // The screen the GUI fills, the same for every load.
    Scene::Camera mainView;
};

TEST_F(GuiSceneRoundTripTest, SavesReloadsAndSavesTheSameBytesWithTheSameGeometry) {
    const std::vector<uint8_t> first = SettledSceneBytes();
    std::unique_ptr<Container> loaded;
    ASSERT_TRUE(Reload(first, loaded));
    Frames(loaded.get(), 3);
    const std::vector<std::vector<float>> geometry = GeometryLists(loaded.get());
    ASSERT_GE(geometry.size(), 8u);
    size_t filled = 0;
    for (const std::vector<float>& list : geometry) {
        filled += list.empty() ? 0 : 1;
    }
    EXPECT_GE(filled, 2u) << "the labels fill geometry of their own";
    const int containers = CountContainers(loaded.get());
    EXPECT_EQ(SaveRecord(*loaded), first);
    Release(loaded);

    std::unique_ptr<Container> again;
    ASSERT_TRUE(Reload(first, again));
    EXPECT_EQ(CountContainers(again.get()), containers);
    Frames(again.get(), 3);
    EXPECT_EQ(SaveRecord(*again), first);
    EXPECT_EQ(GeometryLists(again.get()), geometry);
    Release(again);
}

TEST_F(GuiSceneRoundTripTest, CutOrOverwrittenAtAnyGuiFieldBoundaryLoadsWhatItCanAndSaysSo) {
    ASSERT_TRUE(Reload(SettledSceneBytes(), scene));
    const std::vector<uint8_t> whole = SaveRecord(*scene);
    std::vector<ContainerComponent*> components;
    CollectComponents(scene.get(), components);
    // Where each GUI and particle record's fields start in the scene's bytes.
    // Records of one class share their reader: the first of each class stands for the others.
    std::vector<size_t> boundaries;
    std::set<std::string> classes;
    int records = 0;
    for (ContainerComponent* component : components) {
        if (!IsGuiOrParticleRecord(component) ||
            !classes.insert(component->GetClassName().GetText()).second) {
            continue;
        }
        std::vector<int64_t> starts;
        const std::vector<uint8_t> record = SaveRecord(*component, &starts);
        const auto at = std::search(whole.begin(), whole.end(), record.begin(), record.end());
        ASSERT_NE(at, whole.end()) << component->GetClassName().GetText();
        ++records;
        for (int64_t start : starts) {
            boundaries.push_back(static_cast<size_t>(at - whole.begin()) + static_cast<size_t>(start));
        }
        boundaries.push_back(static_cast<size_t>(at - whole.begin()) + record.size());
    }
    ASSERT_GE(records, 13);
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    const int containers = CountContainers(scene.get());
    const size_t componentCount = components.size();
    Release(scene);

    for (size_t cut : boundaries) {
        if (cut >= whole.size()) {
            continue;
        }
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        std::unique_ptr<Container> loaded;
        EXPECT_FALSE(Reload(part, loaded)) << "a cut file reports a partial load";
        Release(loaded);
    }
    for (size_t at : boundaries) {
        if (at + 4 > whole.size()) {
            continue;
        }
        SCOPED_TRACE("overwritten at " + std::to_string(at));
        std::vector<uint8_t> bad = whole;
        std::fill(bad.begin() + static_cast<long>(at), bad.begin() + static_cast<long>(at) + 4,
                  uint8_t(0xFF));
        std::unique_ptr<Container> loaded;
        const bool complete = Reload(bad, loaded);
        std::vector<ContainerComponent*> kept;
        CollectComponents(loaded.get(), kept);
        if (CountContainers(loaded.get()) < containers || kept.size() < componentCount) {
            EXPECT_FALSE(complete) << "something was dropped";
        }
        Release(loaded);
    }
}

}  // namespace GuiSceneRoundTripFile
