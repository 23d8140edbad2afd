#pragma once
// What the entries of the declaration lists call once the component is found: the work that is
// more than one engine call. Each takes the found component; none looks an id up again.
#include <cstdint>

#include "Component/MessageDelivery.h"
#include "Component/TypeValueAnimator.h"
#include "render/DeviceInput.h"
#include "script/QXApiAccessors.h"

namespace Tovra {
namespace Component {
class Container;
class ContainerComponent;
}
namespace Scene {
class Camera;
class Light;
class Sound;
class TransformGroup;
class World;
}  // namespace Scene
namespace Script {
class ScriptComponent;
namespace CApi {

inline int64_t IdOf(const Component::ComponentBase* component) {
    return component != nullptr ? static_cast<int64_t>(component->GetId()) : 0;
}

int32_t KindOf(Component::ComponentBase* component, const char16_t* className);
// Ensures the message pump exists first.
uint8_t CancelMessages(Component::ComponentBase* component, const char16_t* name);

// Property access by name over every group of a component: getters answer the first group's value
// of exactly their type, setters the number of groups that hold the name.
namespace ByName {
QXVector3 GetVector3(Component::ComponentBase* component, const char16_t* name);
int32_t SetVector3(Component::ComponentBase* component, const char16_t* name, QXVector3 value);
QXVector4 GetVector4(Component::ComponentBase* component, const char16_t* name);
int32_t SetVector4(Component::ComponentBase* component, const char16_t* name, QXVector4 value);
QXQuaternion GetQuaternion(Component::ComponentBase* component, const char16_t* name);
int32_t SetQuaternion(Component::ComponentBase* component, const char16_t* name, QXQuaternion value);
QXMatrix GetMatrix(Component::ComponentBase* component, const char16_t* name);
int32_t SetMatrix(Component::ComponentBase* component, const char16_t* name, QXMatrix value);
int32_t GetInt(Component::ComponentBase* component, const char16_t* name);
int32_t SetInt(Component::ComponentBase* component, const char16_t* name, int32_t value);
int64_t GetInt64(Component::ComponentBase* component, const char16_t* name);
int32_t SetInt64(Component::ComponentBase* component, const char16_t* name, int64_t value);
float GetFloat(Component::ComponentBase* component, const char16_t* name);
int32_t SetFloat(Component::ComponentBase* component, const char16_t* name, float value);
double GetDouble(Component::ComponentBase* component, const char16_t* name);
int32_t SetDouble(Component::ComponentBase* component, const char16_t* name, double value);
uint8_t GetBoolean(Component::ComponentBase* component, const char16_t* name);
int32_t SetBoolean(Component::ComponentBase* component, const char16_t* name, uint8_t value);
}  // namespace ByName

// Property animation through the World's value animator of the component's tree.
namespace Animation {
Component::PropertyAnimationRequest Request(float x, float y, float z, float w, float beginTime,
                                            float laptime, int32_t curveType, int32_t mask, bool delayed,
                                            bool slerp, bool loop);
// The number of groups in which an animation started; 0 without an animator.
int32_t Animate(Component::ComponentBase* component, const char16_t* name,
                const Component::PropertyAnimationRequest& request);
int32_t RemoveAll(Component::ComponentBase* component, const char16_t* name);
}  // namespace Animation

namespace Tree {
int64_t AddNewChild(Component::Container* container);
// A new component is set up as a loaded one: its post-load step runs once, after the script call
// that added it has returned (Scene::ScriptAddedSetUp), so with the values that call gave it, as
// in a scene read from a file; an existing transform group is answered as it is.
int64_t AddNewComponent(Component::Container* container, const char16_t* className);
// A command to a component (OnWork); like every command row, it meets a component added in the same
// script call set up (RowStage).
int32_t Work(Component::ContainerComponent* component, const char16_t* command);
int64_t FindByPath(Component::Container* container, const char16_t* path);
int64_t FindChild(Component::Container* container, const char16_t* name);
int64_t LoadPrefab(Component::Container* container, const char16_t* path);
int64_t ChildAt(Component::Container* container, int32_t index);
int64_t ChildIndex(Component::Container* container, uint32_t childLow, uint32_t childHigh);
int64_t CopyFrom(Component::Container* container, uint32_t sourceLow, uint32_t sourceHigh);
int64_t FirstRoot();
}  // namespace Tree

// The 36-byte block {value; a; b} to the component's mailbox; the name is copied when queued.
namespace Messaging {
constexpr int32_t kNextPass = Component::MessageDelivery::kNextPass;
constexpr int32_t kDelayed = Component::MessageDelivery::kDelayed;
constexpr int32_t kPeriodic = Component::MessageDelivery::kPeriodic;
int32_t Send(Component::ComponentBase* component, const char16_t* name, int32_t value, const QXVector4& a,
             const QXVector4& b);
int32_t Queue(Component::ComponentBase* component, const char16_t* name, int32_t kind, double interval,
              int32_t repeat, int32_t value, const QXVector4& a, const QXVector4& b);
}  // namespace Messaging

namespace Placement {
QXVector3 Target(const Scene::TransformGroup& group);
int32_t NearCollision(Scene::TransformGroup& group, QXVector3 start, QXVector3 end, QXVector3* hit,
                      float* distance);
uint64_t NearestCollision(Scene::TransformGroup& group, QXVector3 start, QXVector3 end, QXVector3* hit,
                          float* distance);
QXBoundingBox LocalBox(Scene::TransformGroup& group);
QXBoundingBox WorldBox(Scene::TransformGroup& group);
QXBoundingBox SumBox(Scene::TransformGroup& group);
// Adds to the local position and rebuilds the matrices, locked or not.
void Shift(Scene::TransformGroup& group, QXVector3 offset);
// Looks from centre + distance * axis at the centre.
void ViewFrom(Scene::TransformGroup& group, QXVector3 centre, float distance, const Math3D::Vector3& axis,
              const Math3D::Vector3& up);
}  // namespace Placement

namespace Utilities {
// "[Quorix Actor] text, value, number"; 0.
int32_t Log(const char16_t* text, int32_t value, float number);
int32_t MessageBox(const char16_t* text, int32_t flags);
int32_t MoveCursor(int32_t x, int32_t y);
QXMousePosition CursorPosition();
int32_t ShowCursor(int32_t show);
void* ActorHandle(ScriptComponent& component);
const char16_t* ActorName(ScriptComponent& component, BasicType::WideString& slot);
const char16_t* ProjectPath(BasicType::WideString& slot);
}  // namespace Utilities

// Picking and the conversions between world and screen through a camera's last view.
namespace Viewing {
int32_t Pick(Scene::Camera& camera, uint32_t containerLow, uint32_t containerHigh, int32_t x, int32_t y,
             int32_t testTriangles, int32_t preferModel);
int32_t PickRay(Scene::Camera& camera, int32_t x, int32_t y, int32_t width, int32_t height, float length,
                QXVector3* start, QXVector3* direction);
// (x, y) in pixels from the top left, z the viewport width, w its height.
QXVector4 WorldToScreen(Scene::Camera& camera, QXVector3 point);
QXVector3 ScreenToWorld(Scene::Camera& camera, float x, float y, float depth);
}  // namespace Viewing

// The World's scene requests on its owner, the scene root; false or nothing without an owner.
namespace Scenes {
int32_t RequestLoad(Scene::World& world, const char16_t* path);
int32_t Append(Scene::World& world, const char16_t* path);
void RequestNew(Scene::World& world);
}  // namespace Scenes

namespace Shapes {
QXBoundingBox LocalBox(Scene::Light& light);
}  // namespace Shapes

// A Sound's current sound file; every call but Load answers false or 0 without one.
namespace Playback {
int32_t Stop(Scene::Sound& sound);
int32_t Pause(Scene::Sound& sound);
int32_t Resume(Scene::Sound& sound);
int32_t IsPlaying(Scene::Sound& sound);
int32_t SetProgress(Scene::Sound& sound, float fraction);
float Progress(Scene::Sound& sound);
int32_t Load(Scene::Sound& sound, const char16_t* path, int32_t positional);
}  // namespace Playback

using Headset = Renderer::DeviceInput;
// The input state when the device is "Oculus", else null.
const Renderer::DeviceInputState* HeadsetState(const char16_t* device);

}  // namespace CApi
}  // namespace Script
}  // namespace Tovra
