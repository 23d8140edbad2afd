#pragma once
// Places a container in the scene: the slot-0 component that turns the container's transform
// properties into a world matrix under its parent group's, pushes changes down the tree, keeps
// the summed box of its subtree and the light references of its subtree, and provides "World"
// and "WorldInverse" to the shaders of whatever it places.
#include <cstdint>
#include <memory>

#include "Geometry/BoundingBox.h"
#include "Scene/DrawInputRecord.h"
#include "Scene/DrawableComponent.h"
#include "Scene/LightRangeSource.h"
#include "Scene/PropertyTransform.h"
#include "foundation/CallbackList.h"
#include "foundation/Matrix.h"
#include "foundation/OnDemandMatrix.h"
#include "render/ShaderConstantSlots.h"

namespace Tovra {
namespace Component {
class Container;
class TypeBase;
}  // namespace Component
namespace Scene {

typedef DataCollection::OnDemandCallbackList<Component::TypeBase*> TransformChangedList;

class TransformGroup : public DrawableComponent {
public:
    static constexpr int kRecordVersion = 1;

    TransformGroup();
    ~TransformGroup() override;

    // u16 version 1, the component record (its group is "Transform"), world matrix, inverse,
    // u8 extra switch, extra matrix, u8 subtree switch.
    bool Save(FileIO::Archive& ar) override;
    // Version 0 restores the properties only; a newer version than 1 fails.
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // Local matrix, world matrix, billboard membership.
    void OnLoaded() override;
    // As OnLoaded, with the world update only when the place differs: a group added to a container
    // at run time places it (and the groups below) at once.
    bool OnAttached() override;
    // Walks the subtree when subtreeUpdate is set; true.
    bool Update() override;
    // The union of the world boxes of the container's other drawables.
    Geometry::BoundingBox& GetWorldBox(Geometry::BoundingBox& out) override;
    // The same union in all, and in casting that of the drawables that cast shadows only.
    void GetWorldBoxes(Geometry::BoundingBox& all, Geometry::BoundingBox& casting);
    // "World" and "WorldInverse" on both stages of a complete program.
    void ApplyShaderConstants(Renderer::ShaderProgram& program) override;

    virtual Geometry::BoundingBox& GetSumBox(Geometry::BoundingBox& out);
    // Recomputes this group's world matrix and then every group below it; always false.
    virtual bool UpdateWorldMatrix();
    // This group's matrices alone, from its parent's.
    void UpdateOwnWorldMatrix();
    // Called at the end of every world-matrix update.
    virtual bool OnWorldMatrixUpdated();
    // Changes whenever any group's world matrix changes: what is worked out from world matrices
    // (a GUI hit box, a widget's place in its panel) keeps while this stays.
    static uint64_t WorldRevision();

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();

    // Hierarchy.
    TransformGroup* GetParentTransformGroup() const;
    static void UpdateChildWorldMatrices(Component::Container* container);
    bool UpdateBillboardMembership();
    static bool UpdateSubtree(Component::Container* container);

    // Script-facing setters. Those that check Locked answer true when they refuse, else false.
    bool SetLocalPosition(float x, float y, float z);
    bool SetPosition(const Math3D::Vector3& world);
    bool SetLocalScale(float x, float y, float z);
    bool SetScale(const Math3D::Vector3& world);
    bool SetLocalRotation(float x, float y, float z, float w);
    bool SetRotation(const Math3D::Quaternion& world);
    bool LookAtLocalDirection(const Math3D::Vector3& direction);
    bool LookAtPosition(const Math3D::Vector3& world);
    bool LookAt(const Math3D::Vector3& eye, const Math3D::Vector3& target, const Math3D::Vector3& up);
    bool MoveForward(float distance);
    // Yaw about the vertical and pitch about the side axis, in degrees, around a world pivot.
    bool Rotate(float yawDegrees, float pitchDegrees, const Math3D::Vector3& pivot);

    // Queries, without side effects.
    Math3D::Quaternion GetLocalRotation() const;
    Math3D::Vector3 GetPosition() const;
    Math3D::Vector3 GetWorldTranslation() const;
    Math3D::Vector3 GetScale() const;
    Math3D::Quaternion GetRotation() const;
    Math3D::Vector3 GetDirection() const;
    Math3D::Vector3 GetUp() const;
    Math3D::Vector3 WorldToLocalPosition(const Math3D::Vector3& p) const;
    Math3D::Vector3 WorldToLocalDirection(const Math3D::Vector3& d) const;
    Math3D::Vector3 LocalToWorldPosition(const Math3D::Vector3& p) const;
    Math3D::Vector3 LocalToWorldDirection(const Math3D::Vector3& d) const;

    // The segment against the world box when visible (never, for a group itself); the distance is
    // the squared distance from start to the hit.
    bool FindNearCollision(const Math3D::Vector3& start, const Math3D::Vector3& end, Math3D::Vector3& hit,
                           float& squaredDistance);
    // The nearest visible drawable hit by the segment in the container's shown and enabled subtree;
    // answers the main component of the child container holding it (the container's own when the
    // hit is its own drawable), with the hit point and, when asked, its distance from start.
    static Component::ContainerComponent* FindNearestCollision(Component::Container* container,
                                                               Math3D::Vector3& point,
                                                               const Math3D::Vector3& start,
                                                               const Math3D::Vector3& end, float* distance);

    // The parent's world matrix as the world matrix is made from it (without its turn for a billboard),
    // and the world matrix relative to that; computed when asked, from the matrices now in force.
    Math3D::Matrix GetParentMatrix() const;
    Math3D::Matrix GetEffectiveLocalMatrix() const;
    // Local (with the extra matrix) times the parent's world matrix, billboard rule applied.
    Math3D::Matrix ComputeWorldMatrix() const;

    // Summed boxes of the shown and enabled subtree; run on the root group before culling.
    void UpdateSumBox();
    // UpdateSumBox when anything the boxes are made of changed since the last call (or it never
    // ran); answers a number, unique in the process, that changes whenever it recomputed.
    uint64_t RefreshSumBox();
    // The subtree's summed box; casting gets the same sum without the subtrees out of shadows.
    static Geometry::BoundingBox SumSubtree(Component::Container* container, Geometry::BoxExtent& casting);
    // Light references of the subtree; run on the root group with null. A revision other than 0
    // (what RefreshLightReferences collects for) also sets every group's draw lights.
    void CollectLightReferences(TransformGroup* parent, uint64_t revision = 0);
    // This group's part of that: its lists started from the parent's, its children's lights added.
    void CollectOwnLightReferences(TransformGroup* parent, uint64_t revision);
    // The local lights of a draw of this group when its draw lights were set by the collection for
    // revision (not 0): a list shared with the groups above that add none, so that most draws read
    // one list. Else null: the group's own list holds them.
    const LightList* GetDrawLocalLights(uint64_t revision) const {
        return revision != 0 && drawLightsRevision == revision ? drawLocalLights : nullptr;
    }
    // CollectLightReferences(nullptr) on the root group unless treeRevision, what RefreshSumBox
    // answered this frame, is the one of the last collection (the walk behind it records every
    // container's switches, children and light slot with the light's range); 0 always collects.
    void RefreshLightReferences(uint64_t treeRevision);

    TransformGroupMember billboardMember;
    PropertyTransform transform;
    // Corners only: the summed box is never placed by a matrix.
    Geometry::BoxExtent sumBox;
    // The summed box without the subtrees out of shadows: what a light's shadow is fitted to.
    Geometry::BoxExtent shadowSumBox;
    // The subtree neither casts shadows nor widens a light's fit (a panorama's sphere).
    bool outOfShadows = false;
    // Beside the world matrix, which every draw reads: GetDrawLocalLights.
    uint64_t drawLightsRevision = 0;
    const LightList* drawLocalLights = nullptr;
    Math3D::Matrix worldMatrix;
    Math3D::Matrix inverseWorldMatrix;
    // World and WorldInverse's places in the program that last drew this group.
    Renderer::ShaderConstantSlots worldSlots;
    bool extraEnabled;
    // Applied after the local matrix (the gizmo models follow their owner with it); made on first
    // write, the identity until then.
    Math3D::OnDemandMatrix extraMatrix;
    // Set on the root group of an instantiated model.
    bool subtreeUpdate;
    std::unique_ptr<LightReferences> lightReferences;
    // Told after a property-driven change of Position, Rotation or Scale.
    TransformChangedList changedCallbacks;
    // What RefreshSumBox last summed; made by its first call (on the scene's root group only).
    struct SumInputs {
        DrawInputRecord record;
        uint64_t revision = 0;
        // The revision the light references were last collected for.
        uint64_t lightsRevision = 0;
    };
    std::unique_ptr<SumInputs> sumInputs;

private:
    bool OnTransformChanged(Component::TypeBase* changed);
    // Runs the local-matrix update and, when it changed, the world-matrix update.
    void RefreshMatrices();
    bool IsLockedOwner() const;
    static bool TransformObserver(void* context, Component::TypeBase* value);
    static bool BillboardObserver(void* context, Component::TypeBase* value);
};

// Component-wise union of min and max.
void UniteBoxes(Geometry::BoundingBox& into, const Geometry::BoundingBox& other);

}  // namespace Scene
}  // namespace Tovra
