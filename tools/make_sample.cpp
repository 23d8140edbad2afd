// Writes the sample project: PROJECT/Scenes/demo.fsf (a camera, lights, the
// primitive shapes on a textured ground, a Python script that turns the cube and
// recolours it when the GUI's button is clicked, an animated cube above them, a
// GUI with a button, a slider and a label), PROJECT/Assets/Textures/ground.png and slider_fill.png,
// PROJECT/Scripts/Spin.py and PROJECT/Assets/Animations/spinner.cani, through the
// engine's own scene, image and animation saving code.
//
//   vistaleaf-make-sample [--force] PROJECT_DIR
//
// A project that already holds any of these files is left as it is (the run
// fails, writing nothing) unless --force is given. Every file written is printed,
// one a line.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/Container.h"
#include "Component/ContainerComponent.h"
#include "Component/ContainerSetList.h"
#include "Component/Property.h"
#include "Component/PropertyGroup.h"
#include "Component/TypeBase.h"
#include "Component/TypeEnumerator.h"
#include "Component/TypePath.h"
#include "Object/Animation/Base/AnimationLayer.h"
#include "Object/Animation/Base/AnimationRoot.h"
#include "Object/Fbx/Base/FbxAnimationStack.h"
#include "Object/Fbx/Base/FbxMesh.h"
#include "Object/Fbx/Base/FbxMeshVertexBuffer.h"
#include "Object/Fbx/Base/FbxModelBuilder.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "Sources/GuiComponents.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiLabel.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRect.h"
#include "Sources/GuiTexture.h"
#include "Sources/GuiWidget.h"
#include "app/GuiHooks.h"
#include "app/RegisterEngine.h"
#include "foundation/DefaultFolders.h"
#include "render/Context.h"
#include "foundation/InternString.h"
#include "foundation/OsFileSystem.h"
#include "foundation/Path.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector3.h"
#include "foundation/Color.h"
#include "foundation/String.h"
#include "HeldLog.h"
#include "KeptFiles.h"
#include "ToolCommandLine.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Component::Container;
using Tovra::Component::ContainerComponent;

// The sample's files, relative to the project folder; the flag model's come from its builder.
const char kSceneFile[] = "Scenes/demo.fsf";
const char kGroundFile[] = "Assets/Textures/ground.png";
const char kSliderFillFile[] = "Assets/Textures/slider_fill.png";
const char kScriptFile[] = "Scripts/Spin.py";
const char kSpinnerFile[] = "Assets/Animations/spinner.cani";
const char kModelFolder[] = "Assets/Models";

// Every value that could not be set and every component that could not be
// made; any of them fails the run, so a sample is never silently incomplete.
int failures = 0;

__attribute__((format(printf, 1, 2))) bool Fail(const char* format, ...) {
    std::fprintf(stderr, "make-sample: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    ++failures;
    return false;
}

// Sets a property by name in any of the component's groups, from its text
// form; an enumerated value must name one of its entries.
bool SetValue(ContainerComponent* component, const char* name, const char* text) {
    if (!component) {
        return Fail("%s cannot be set: its component is missing", name);
    }
    for (int g = 0; g < component->GetPropertyGroupCount(); ++g) {
        Tovra::Component::PropertyGroup* group = component->GetPropertyGroup(g);
        Tovra::Component::Property* property = group ? group->FindProperty(name) : nullptr;
        if (!property || !property->value) {
            continue;
        }
        const Tovra::Component::TypeEnumerator* entries = property->value->GetEnumerator();
        if (entries && entries->ValueOf(InternString(text)) < 0) {
            return Fail("%s.%s has no entry %s", component->GetClassName().GetText(), name, text);
        }
        property->value->FromString(text);
        group->Apply();
        return true;
    }
    return Fail("%s has no value %s", component->GetClassName().GetText(), name);
}

ContainerComponent* Add(Container* container, const char* className) {
    ContainerComponent* component = container ? container->CreateComponent(InternString(className)) : nullptr;
    if (!component) {
        Fail("no component class %s in this build", className);
    }
    return component;
}

// A shape with its own material: a solid colour ("r,g,b,1") or a texture.
void AddShape(Container* object, const char* className, const char* colour, const char* texture) {
    ContainerComponent* shape = Add(object, className);
    if (colour) {
        SetValue(shape, "DiffuseColor", colour);
    }
    if (texture) {
        SetValue(shape, "TextureDiffuse", texture);
    }
}

// A child object with its transform: position, rotation (Euler degrees as
// x, y, z) and scale.
Container* AddObject(Container* root, const char* name, const char* position, const char* rotation,
                     const char* scale) {
    Container* object = root->CreateChild(InternString("Container"));
    if (!object) {
        Fail("the object %s could not be made", name);
        return nullptr;
    }
    object->Rename(name);
    ContainerComponent* group = Add(object, "TransformGroup");
    SetValue(group, "Position", position);
    if (rotation) {
        SetValue(group, "Rotation", rotation);
    }
    if (scale) {
        SetValue(group, "Scale", scale);
    }
    return object;
}

// An opaque square PNG of size texels, each the grey or colour texel(x, y) gives (row 0 is the
// bottom one).
struct Texel {
    uint8_t r, g, b;
};
bool WriteSquarePng(const std::string& path, int size, const std::function<Texel(int x, int y)>& texel) {
    Tovra::TexImage::TextureImagePNG image;
    if (!image.Create(size, size, 32, -1)) {
        return false;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Texel t = texel(x, y);
            image.SetPixelRGBA(x, y, t.r, t.g, t.b, 255);
        }
    }
    Tovra::FileIO::Path file;
    file.SetAbsolute(path.c_str());
    file.GetFolder().CreateFolders();
    return image.Save(file, Tovra::BasicType::String("png"));
}

bool WriteGroundTexture(const std::string& path) {
    return WriteSquarePng(path, 256, [](int x, int y) {
        const bool light = ((x / 32) + (y / 32)) % 2 == 0;
        const uint8_t v = light ? 200 : 90;
        return Texel{v, static_cast<uint8_t>(light ? 190 : 110), static_cast<uint8_t>(v / 2)};
    });
}

// The slider's fill: a light bar, a little darker in its lower half, for a tint to colour (a tint
// multiplies, so only a light image takes any colour). Sliced like the engine's fill image.
bool WriteSliderFill(const std::string& path) {
    return WriteSquarePng(path, 32, [](int, int y) {
        const uint8_t v = y < 16 ? 220 : 255;
        return Texel{v, v, v};
    });
}

// The keyframe animation of the spinner: it slides from left to right over
// four seconds, turning once about its vertical axis, and starts again.
bool WriteSpinnerAnimation(const std::string& path) {
    using namespace Tovra::Animation;
    AnimationRoot root;
    root.loopCount = 0;
    auto* position = new AnimationLayer<Tovra::Math3D::Vector3>(AnimationLayerKind::Position);
    CurveKey<Tovra::Math3D::Vector3> from, to;
    from.time = 0.0f;
    from.value = Tovra::Math3D::Vector3(-2.0f, 2.4f, 1.5f);
    to.time = 4.0f;
    to.value = Tovra::Math3D::Vector3(2.0f, 2.4f, 1.5f);
    position->curve.keys.Add(from);
    position->curve.keys.Add(to);
    root.layers.Add(position);
    auto* turn = new AnimationLayer<Tovra::Math3D::Vector3>(AnimationLayerKind::EulerRotation);
    CurveKey<Tovra::Math3D::Vector3> start, end;
    end.time = 4.0f;
    end.value = Tovra::Math3D::Vector3(0.0f, 6.2831853f, 0.0f);
    turn->curve.keys.Add(start);
    turn->curve.keys.Add(end);
    root.layers.Add(turn);
    Tovra::FileIO::Path file;
    file.SetAbsolute(path.c_str());
    file.GetFolder().CreateFolders();
    return root.SaveToPath(file);
}

// An orange cube above the shapes that the animation above moves and turns from
// the start of the program.
void AddSpinner(Container* root, const std::string& project) {
    if (!WriteSpinnerAnimation(project + "/" + kSpinnerFile)) {
        Fail("the spinner's animation could not be written");
        return;
    }
    Container* spinner = AddObject(root, "Spinner", "-2,2.4,1.5", nullptr, "0.6,0.6,0.6");
    AddShape(spinner, "Cube", "0.95,0.6,0.05,1", nullptr);
    ContainerComponent* animation = Add(spinner, "Animation");
    SetValue(animation, "ActiveAnimation", "$project/Assets/Animations/spinner.cani");
    SetValue(animation, "IsStartPlay", "true");
}

// A flag made with the model builder: a pole and a cloth box skinned to
// the pole and the cloth's bone, which swings about the pole's top.
void BuildFlagModel(Tovra::Fbx::ModelBuilder& model) {
    // Built in the engine's own axes, its box wound for them: drawn without the mirror in z that
    // converted models carry, else the cloth shows its inside faces.
    model.GetScene().flip = 0;
    Tovra::Fbx::Node* pole = model.AddNode(nullptr, "Pole");
    Tovra::Fbx::Node* cloth = model.AddNode(pole, "Cloth", Tovra::Math3D::Vector3(0, 1.5f, 0));
    Tovra::Fbx::Node* skin = model.AddNode(nullptr, "FlagMesh");
    model.AddMaterial("flag.fmat")->material.diffuseColor.value =
        Tovra::Math3D::Color(0.2f, 0.8f, 0.3f, 1.0f);
    Tovra::Fbx::Mesh* mesh = model.AddMesh("flag.fmesh", skin);
    Tovra::Fbx::MeshVertexBuffer* box = model.AddBox(mesh, Tovra::Math3D::Vector3(0, 1.0f, 0), 0.5f, 0);
    model.Skin(mesh, box, {pole, cloth});
    Tovra::Fbx::NodeAnimationStack* swing = model.AddStack(model.AddAnimation("swing.fani"), cloth);
    const float s = 0.38268343f, c = 0.9238795f;  // 45 degrees about y
    Tovra::Fbx::ModelBuilder::AddRotationKey(swing, 0.0f, Tovra::Math3D::Quaternion(0, -s, 0, c));
    Tovra::Fbx::ModelBuilder::AddRotationKey(swing, 1.0f, Tovra::Math3D::Quaternion(0, s, 0, c));
    Tovra::Fbx::ModelBuilder::AddRotationKey(swing, 2.0f, Tovra::Math3D::Quaternion(0, -s, 0, c));
}

// Every file the run writes into the project, checked before any is written.
std::vector<std::string> SampleFiles(const std::string& project) {
    Tovra::Fbx::ModelBuilder flag;
    BuildFlagModel(flag);
    std::vector<std::string> files = flag.FilePaths(project + "/" + kModelFolder, "flag");
    for (const char* file : {kSceneFile, kGroundFile, kSliderFillFile, kScriptFile, kSpinnerFile})
        files.push_back(project + "/" + file);
    return files;
}

// The flag as a model component playing its swing endlessly from the start.
void AddAnimatedModel(Container* root, const std::string& project) {
    Tovra::Fbx::ModelBuilder model;
    BuildFlagModel(model);
    if (!model.Write(project + "/" + kModelFolder, "flag")) {
        Fail("the flag model could not be written");
        return;
    }
    Container* object = AddObject(root, "Flag", "0,0,2.5", nullptr, nullptr);
    ContainerComponent* flag = Add(object, "Fbx");
    SetValue(flag, "FbxFile", "$project/Assets/Models/flag.ffbx");
    SetValue(flag, "ActiveAnimation", "swing.fani");
    SetValue(flag, "IsStartPlay", "true");
    if (object) {
        object->OnLoaded();
        if (object->GetChildCount() != 1)
            Fail("the flag model has no node tree");
    }
}

// Turns the object named Cube about the vertical by a fixed step each frame, through the
// engine's property access; found by name once the scene is complete. A click on the GUI's
// button ("Button_OnClick") switches the cube between red and yellow.
const char kSpinScript[] =
    "class Spin:\n"
    "    def FieldCheck(self):\n"
    "        return {}\n"
    "    def OnCreate(self, id):\n"
    "        self.group = 0\n"
    "        self.angle = 30.0\n"
    "    def Update(self):\n"
    "        if self.group == 0:\n"
    "            world = GetWorldContainer()\n"
    "            cube = world.FindByName('Cube') if world else None\n"
    "            if cube is None:\n"
    "                return\n"
    "            self.group = EngineContainer.GetReservedComponent(cube.UID, COMPONENT_TRANSFORMGROUP)\n"
    "            if self.group == 0:\n"
    "                return\n"
    "        self.angle = (self.angle + 2.0) % 360.0\n"
    "        rotation = '0,%g,0' % self.angle\n"
    "        ComponentBase(self.group).SetProperty('Transform', -1, 'Rotation', 0, rotation)\n"
    "    def OnEnable(self):\n"
    "        pass\n"
    "    def OnDisable(self):\n"
    "        pass\n"
    "    def OnDestroy(self):\n"
    "        pass\n"
    "    def OnMessage(self, name, value, a, b):\n"
    "        if name != 'Button_OnClick':\n"
    "            return\n"
    "        world = GetWorldContainer()\n"
    "        cube = world.FindByName('Cube') if world else None\n"
    "        shape = EngineContainer.FindComponentByType(cube.UID, 'Cube', 0) if cube else 0\n"
    "        if shape == 0:\n"
    "            return\n"
    "        self.yellow = not getattr(self, 'yellow', False)\n"
    "        colour = '1,0.85,0.1,1' if self.yellow else '0.85,0.25,0.2,1'\n"
    "        ComponentBase(shape).SetProperty('Material', -1, 'DiffuseColor', 0, colour)\n";

// The script file and the ScriptComponent on the cube that runs it.
bool AddTurningScript(const std::string& project, Container* cube) {
    const std::string file = project + "/" + kScriptFile;
    Tovra::FileIO::Path folder;
    folder.SetAbsolute(file.c_str());
    folder.GetFolder().CreateFolders();
    if (!Tovra::FileIO::Os::WriteRegularFile(file.c_str(), kSpinScript, sizeof(kSpinScript) - 1)) {
        return Fail("%s could not be written", file.c_str());
    }
    return SetValue(Add(cube, "ScriptComponent"), "Script", "$project/Scripts/Spin.py");
}

// Where a GUI object sits: its rectangle's offsets in GUI units from the root's top-left corner
// (right and down), and its size.
struct TopLeftPlace {
    int left;
    int top;
    int width;
    int height;
};

// The program's first window shows 1,262 x 675 pixels: the root (1,080 units high) has its left
// side 1,009.6 units left of its middle there and, the height being odd, its sides half a pixel
// (0.8 units) higher. A place's position in that window is what the scene file holds.
constexpr float kFirstWindowWidth = 1262.0f;
constexpr float kFirstWindowHeight = 675.0f;

std::string FirstWindowPosition(const TopLeftPlace& place) {
    const float rootLeft = -540.0f * kFirstWindowWidth / kFirstWindowHeight;
    const float rootTop = 540.0f + 540.0f / kFirstWindowHeight;
    const float x = rootLeft + place.left + place.width / 2.0f;
    const float y = rootTop - place.top - place.height / 2.0f;
    return std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)) + ",0";
}

// One of the GUI's ready-made objects, made by the creator the engine lists under that name,
// placed where the place puts it in the program's first window.
Container* CreateGuiObject(const char* creatorName, Container* parent, const TopLeftPlace& place) {
    const InternString wanted(creatorName);
    Tovra::Component::ContainerSetGroupTable* groups =
        Tovra::Component::ContainerSetList::Instance().GetGroups();
    for (int g = 0; g < groups->GetCount(); ++g) {
        Tovra::Component::ContainerSetCreatorTable* creators = (*groups)[g]->creators;
        for (int c = 0; c < creators->GetCount(); ++c) {
            if ((*creators)[c]->displayName != wanted) {
                continue;
            }
            Container* made = (*creators)[c]->creator(parent);
            if (!made) {
                Fail("the creator %s made nothing", creatorName);
                return nullptr;
            }
            SetValue(made->GetComponentCount() > 0 ? made->GetComponent(0) : nullptr, "Position",
                     FirstWindowPosition(place).c_str());
            return made;
        }
    }
    Fail("no creator %s in this build", creatorName);
    return nullptr;
}

// Ties every widget of the object (not its children, which sit on it) to the root's top-left
// corner: both horizontal edges follow the root's left side and both vertical edges its top, at
// the place's offsets, so the object keeps its place and size at every window shape.
void AnchorToTopLeft(Container* holder, Container* uiRoot, const TopLeftPlace& place) {
    Tovra::Gui::EGuiRect* rootRect = Tovra::Gui::FindRectUpwards(uiRoot);
    int anchored = 0;
    for (int i = 0; holder && rootRect && i < holder->GetComponentCount(); ++i) {
        auto* widget = dynamic_cast<Tovra::Gui::EGuiWidget*>(holder->GetComponent(i));
        if (!widget) {
            continue;
        }
        widget->leftAnchor.relative = 0.0f;
        widget->rightAnchor.relative = 0.0f;
        widget->bottomAnchor.relative = 1.0f;
        widget->topAnchor.relative = 1.0f;
        widget->SetAnchorTarget(rootRect);
        SetValue(widget, "LeftAnchorAbsolute", std::to_string(place.left).c_str());
        SetValue(widget, "RightAnchorAbsolute", std::to_string(place.left + place.width).c_str());
        SetValue(widget, "UpAnchorAbsolute", std::to_string(-place.top).c_str());
        SetValue(widget, "DownAnchorAbsolute", std::to_string(-place.top - place.height).c_str());
        ++anchored;
    }
    if (anchored == 0) {
        Fail("%s has no widget to anchor", holder ? holder->GetName().GetText() : "a missing object");
    }
}

ContainerComponent* FindComponent(Container* holder, const char* className) {
    const InternString wanted(className);
    for (int i = 0; holder && i < holder->GetComponentCount(); ++i) {
        if (holder->GetComponent(i)->IsKindOf(wanted)) {
            return holder->GetComponent(i);
        }
    }
    return nullptr;
}

// The labels' text size, in the GUI's 1,080 units of window height: the creators' 16 leaves
// capitals about 7 pixels high in the program's first window (675 pixels high); at 42 about 16.
constexpr int kLabelFontSize = 42;

// The label's text at the sample's font size, in a label at least width units wide.
void SetLabelText(Container* holder, const char16_t* text, int width) {
    auto* label = Tovra::Gui::GetComponent<Tovra::Gui::EGuiLabel>(holder);
    if (!label) {
        Fail("%s has no label", holder ? holder->GetName().GetText() : "a missing object");
        return;
    }
    label->SetWidth(width);
    label->SetFontSize(kLabelFontSize);
    label->SetText(true, text);
}

// The GUI's images and fonts named through the "enginedata" alias: the creators leave some as
// the absolute path of this machine's copy or relative to the working folder, neither of which
// holds where the sample is run.
void AliasEngineDataPaths(Container* container) {
    const InternString engineData("enginedata");
    for (int c = 0; c < container->GetComponentCount(); ++c) {
        ContainerComponent* component = container->GetComponent(c);
        for (int g = 0; g < component->GetPropertyGroupCount(); ++g) {
            Tovra::Component::PropertyGroup* group = component->GetPropertyGroup(g);
            for (int p = 0; group && p < group->GetPropertyCount(); ++p) {
                auto* value = dynamic_cast<Tovra::Component::TypePath*>(group->GetProperty(p)->value);
                if (!value || value->value.GetAlias() == engineData ||
                    value->value.GetRelative().GetLength() == 0) {
                    continue;
                }
                const std::string text = value->value.GetRelative().GetText();
                if (!value->value.GetAlias().GetText() || value->value.GetAlias().GetText()[0] == 0) {
                    if (text.rfind("enginedata/", 0) == 0) {
                        value->value.SetAliased(engineData, text.c_str() + 11);
                    } else {
                        value->value.ApplyBestAlias(engineData);
                    }
                }
            }
        }
    }
    for (int i = 0; i < container->GetChildCount(); ++i) {
        AliasEngineDataPaths(container->GetChild(i));
    }
}

// The default GUI ("UI Root" with its GUI camera and panel; the middle of the window at 0, 1,080
// units high) in the top left corner, clear of the shapes: a title label, the button that
// recolours the cube, and a slider, each anchored to the root's top-left corner.
void AddGui(Container* root, ContainerComponent* world, const std::string& project) {
    Tovra::Tool::GuiHooks::SetWorld(world);
    Tovra::Gui::EGuiPanel* panel = Tovra::Gui::CreateDefaultGui(nullptr);
    if (!panel) {
        Fail("the default GUI could not be made");
        return;
    }
    if (panel->owner->GetParentContainer() != root) {
        Fail("the default GUI is not part of the scene");
    }
    const TopLeftPlace titlePlace{0, 11, 320, 100};
    const TopLeftPlace buttonPlace{60, 111, 200, 100};
    const TopLeftPlace sliderPlace{14, 235, 512, 32};
    Container* title = CreateGuiObject("EGuiLabel", panel->owner, titlePlace);
    SetLabelText(title, u"Vistaleaf GUI", titlePlace.width);
    AnchorToTopLeft(title, panel->owner, titlePlace);
    Container* button = CreateGuiObject("EGuiButton", panel->owner, buttonPlace);
    if (button) {
        Container* caption = nullptr;
        for (int i = 0; i < button->GetChildCount(); ++i) {
            if (std::string(button->GetChild(i)->GetName().GetText()) == "Label") {
                caption = button->GetChild(i);
            }
        }
        SetLabelText(caption, u"Colour", buttonPlace.width);
    }
    AnchorToTopLeft(button, panel->owner, buttonPlace);
    // Its fill is orange, so that only the flag shows green: the engine's fill image is green, which
    // no tint turns orange, so the fill shows the sample's light bar tinted orange.
    Container* slider = CreateGuiObject("EGuiSlider", panel->owner, sliderPlace);
    SetValue(FindComponent(slider, "EGuiSlider"), "Value", "0.4");
    ContainerComponent* fill = nullptr;
    for (int i = 0; slider && i < slider->GetComponentCount(); ++i) {
        if (slider->GetComponent(i)->IsKindOf(InternString("EGuiTexture"))) {
            fill = slider->GetComponent(i);  // the foreground comes after the background
        }
    }
    if (auto* fillTexture = dynamic_cast<Tovra::Gui::EGuiTexture*>(fill)) {
        fillTexture->SetTexturePath((project + "/" + kSliderFillFile).c_str());
    } else {
        Fail("the slider has no fill");
    }
    SetValue(fill, "Colors", "1,0.6,0.3,1");
    AnchorToTopLeft(slider, panel->owner, sliderPlace);
    AliasEngineDataPaths(panel->owner);
}
}  // namespace

static int WriteSample(const std::string& project) {
    Tovra::Tool::RegisterEngine();
    Tovra::Tool::GuiHooks::ModuleInit();
    // The model is loaded (through the pools of a render context) and its node tree saved with the scene.
    Tovra::FileIO::DefaultFolders::Instance()
        .GetPath(Tovra::FileIO::DefaultFolders::Project)
        .SetAbsolute(project.c_str());
    Tovra::Context::Context::Create();

    if (!WriteGroundTexture(project + "/" + kGroundFile) ||
        !WriteSliderFill(project + "/" + kSliderFillFile)) {
        std::fprintf(stderr, "make-sample: the textures could not be written\n");
        return 1;
    }

    std::unique_ptr<Container> root(new Container());
    root->SetRootContainer(root.get());
    root->Rename("Demo");
    Add(root.get(), "TransformGroup");
    ContainerComponent* world = Add(root.get(), "World");

    // Looks down at the shapes from the front, slightly to the side.
    Container* camera = AddObject(root.get(), "Camera", "0,3.5,-9", "20,0,0", nullptr);
    SetValue(Add(camera, "Camera"), "UseShadowMap", "true");

    // The sun lights the whole scene from the front left and casts the
    // camera's shadows; the lamp adds a warm pool that fades out at its range.
    Container* sun = AddObject(root.get(), "Sun", "0,10,0", "35,60,0", nullptr);
    ContainerComponent* sunLight = Add(sun, "Light");
    SetValue(sunLight, "LightType", "Directional");
    SetValue(sunLight, "LightRange", "Global");
    SetValue(sunLight, "CastShadowMap", "true");
    Container* lamp = AddObject(root.get(), "Lamp", "-3,3,-3", nullptr, nullptr);
    ContainerComponent* lampLight = Add(lamp, "Light");
    SetValue(lampLight, "LightType", "Point");
    SetValue(lampLight, "LightRange", "Global");
    SetValue(lampLight, "LightColor", "1,0.85,0.6,1");
    SetValue(lampLight, "EffectiveRange", "8");

    // Everything stands on the ground, whose top is at y 0.
    Container* ground = AddObject(root.get(), "Ground", "0,-0.05,0", nullptr, "12,0.1,12");
    AddShape(ground, "Cube", nullptr, "$project/Assets/Textures/ground.png");
    Container* cube = AddObject(root.get(), "Cube", "-2.5,0.5,0", "0,30,0", nullptr);
    AddShape(cube, "Cube", "0.85,0.25,0.2,1", nullptr);
    AddTurningScript(project, cube);
    AddShape(AddObject(root.get(), "Sphere", "0,0.5,0", nullptr, nullptr), "Sphere", "0.25,0.45,0.9,1",
             nullptr);
    AddShape(AddObject(root.get(), "Cylinder", "2.5,1,0", nullptr, nullptr), "Cylinder", "0.85,0.85,0.85,1",
             nullptr);
    AddSpinner(root.get(), project);
    AddAnimatedModel(root.get(), project);
    AddGui(root.get(), world, project);
    if (failures > 0) {
        std::fprintf(stderr, "make-sample: %d failure(s); the scene is not written\n", failures);
        return 1;
    }

    Tovra::FileIO::Path scene;
    scene.SetAbsolute((project + "/" + kSceneFile).c_str());
    scene.GetFolder().CreateFolders();
    if (!root->SaveToPath(scene)) {
        std::fprintf(stderr, "make-sample: the scene could not be written\n");
        return 1;
    }
    KeptFiles::PrintWritten(SampleFiles(project));
    root.reset();
    Tovra::Context::Context::DestroyAll();
    return 0;
}

int main(int argc, char** argv) {
    const ToolCommandLine::Parsed command = ToolCommandLine::Parse(
        argc, argv,
        "vistaleaf-make-sample [--force] PROJECT_DIR\n"
        "Writes the sample project (Scenes/demo.fsf with its textures, script, animation and model)\n"
        "into PROJECT_DIR, printing every file it writes. An existing file is not replaced: the run\n"
        "writes nothing and ends with 1, unless --force is given.",
        1, 1, {KeptFiles::kForce});
    if (command.exitCode >= 0) {
        return command.exitCode;
    }
    const std::string project = std::filesystem::absolute(command.arguments[0]).lexically_normal().string();
    if (!KeptFiles::MayWrite(argv[0], SampleFiles(project),
                             ToolCommandLine::Has(command, KeptFiles::kForce))) {
        return 1;
    }
    return HeldLog::Run([&] { return WriteSample(project); });
}
