#pragma once
// The model component: puts a converted model into the scene as a tree of
// node containers under its own container, and plays the model's animations
// on the World's clock.
#include <cstdint>
#include <memory>
#include <vector>

#include "Object/Fbx/FbxNodeBase.h"
#include "Object/Fbx/PropertyFbxAnimation.h"
#include "Object/Fbx/PropertyFbxAnimationList.h"
#include "Object/Fbx/PropertyFbxFile.h"
#include "Scene/DrawableComponent.h"
#include "foundation/Path.h"

namespace Tovra {
namespace Component {
class Container;
class TypeEnumerator;
}  // namespace Component
namespace Math3D {
class Color;
}
namespace Time {
class SubTimer;
}
namespace Fbx {

class FbxAnimation;
class FbxNodeRoot;

class Fbx : public Scene::DrawableComponent {
public:
    static constexpr int kRecordVersion = 2;
    enum PlayState : int32_t { kStopped = 0, kPlaying = 1, kPaused = 2 };
    static constexpr int32_t kNoAnimation = -1;

    Fbx();
    ~Fbx() override;

    bool Save(FileIO::Archive& ar) override;
    // Ends by posting the post-load step for the next delivery pass.
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool NotifyChanged() override;
    bool CollectDynamicPropertyGroups(Component::PropertyGroupArray& groups) override;
    void OnLoaded() override;
    // "Add Animation" and "Delete Animation" edit the model's animation list and rewrite its file.
    bool RunCommand(const char* command) override;
    // Advances the active animation; true when a pose was applied.
    bool Update() override;
    // The post-load step.
    int32_t OnMessage(const char* name, const uint8_t* data, int32_t length) override;

    // Playback.
    bool SetActiveAnimationByIndex(int index);
    bool SetActiveAnimationByName(const char* name);
    void SeekAnimation(float time);
    void Stop();
    void Play() { playState = kPlaying; }
    void Pause() { playState = kPaused; }
    int GetAnimationMode() const { return playState; }
    void SetAnimationMode(int mode) { playState = mode; }
    int GetActiveAnimationIndex() const { return activeIndex; }
    void SetActiveAnimationIndex(int index) { activeIndex = index; }
    float GetAnimationCurrentTime() const { return animationProperty.animationTime.value; }
    void SetAnimationCurrentTime(float time) { animationProperty.animationTime.value = time; }
    void ClearActiveAnimation();
    float GetAnimationLength(int index) const;

    void InstantiateModel();
    void CheckFbxFlip();
    void UpdateAnimationEnumerator();
    bool IsFbxVisible();
    bool IsFbxTransparent();
    // Draws the visible nodes directly under the node root (marker models); true.
    bool DrawNodes(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links);

    SceneRoot* GetModel() const { return fileProperty.GetModel(); }
    FbxNodeRoot* GetNodeRoot();
    // Sets the model path through the property system (change handlers run).
    void SetModelPath(const FileIO::Path& path);
    Time::SubTimer* GetClock() const { return clock.get(); }
    const std::vector<const char*>& GetCommands() const { return commands; }

    static BasicType::InternString ClassName();
    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    // Also installs the model services the cameras and lights use.
    static void RegisterCreator();
    static void InstallModelServices();
    // The light gizmo's tint: the material colour of the first mesh node.
    void SetFirstMeshColor(const Math3D::Color& colour);
    // The creator: a child "Fbx" container with a group and a model component.
    static Component::Container* CreateInContainer(Component::Container* parent);

    PropertyFbxFile fileProperty;
    PropertyFbxAnimation animationProperty;
    FileIO::Path instantiatedPath;
    ComponentLink nodeRootLink;
    int32_t playState = kPlaying;
    int32_t activeIndex = kNoAnimation;
    float loadedTime = 0.0f;
    PropertyFbxAnimationList animationList;

private:
    // The animation the active index plays, or null.
    FbxAnimation* ChooseAnimation(bool& valid) const;
    void ResetSelection();
    void JoinClock();
    static bool OnFbxFileChanged(void* context, Component::TypeBase* value);
    static bool OnActiveAnimationChanged(void* context, Component::TypeBase* value);

    std::unique_ptr<Time::SubTimer> clock;
    std::unique_ptr<Component::TypeEnumerator> enumerator;
    std::vector<const char*> commands;
};

}  // namespace Fbx
}  // namespace Tovra
