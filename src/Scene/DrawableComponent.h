#pragma once
// An animatable component that can be drawn: what the draw list and the cameras ask to decide
// whether and where it is drawn, plus a render-context object and a shader-constant provider.
#include <memory>

#include "Scene/AnimatableComponent.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "render/ContextObject.h"
#include "render/ShaderComponentLink.h"

namespace Tovra {
namespace Geometry {
class BoundingBox;
}
namespace Scene {

class Camera;
class TransformGroup;

class DrawableComponent : public AnimatableComponent, public Renderer::ShaderComponentLink {
public:
    DrawableComponent();
    ~DrawableComponent() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;

    // Draws with the camera and the draw's providers; nothing by default.
    virtual bool Draw(Camera* camera, Renderer::ShaderComponentLinkSet* links);
    // Shown, placed by a group, and that group's Show is on.
    virtual bool IsVisible();
    // Placed by a group whose CullType is not None, and the container is not selected.
    virtual bool IsCullable();
    virtual bool IsTransparent();
    // True when every draw of this component for the camera sets its own states, writes its depth
    // with the less test and replaces the colour: the camera may then draw it before the sky. False
    // by default, which keeps the sky first.
    virtual bool DrawsBeforeBackground(Camera* camera);
    // The extent in the component's own frame; empty by default.
    virtual Geometry::BoundingBox& GetLocalBox(Geometry::BoundingBox& out);
    // The local box re-bounded through the group's world matrix; an empty box stays as it is.
    virtual Geometry::BoundingBox& GetWorldBox(Geometry::BoundingBox& out);
    // False for a marker whose box serves picking only (cameras, lights): it casts no shadow and
    // widens no light's shadow fit. True by default.
    virtual bool CastsShadow() const { return true; }
    // The segment from start to end; the distance from start to the hit when true.
    virtual bool IntersectRay(const Math3D::Vector3& start, const Math3D::Vector3& end, float& distance);
    // Makes what IntersectRay reads ready (a skinned copy, say); nothing by default.
    virtual void PrepareRayTest() {}
    // Where the draw goes among the draws of its sort group: the placing group's FixedOrder by
    // default. Components that share one group but draw in an order of their own give it here.
    virtual int GetDrawOrder(int groupOrder) { return groupOrder; }

    // The slot-0 group of the owner container or of the nearest ancestor that has one.
    TransformGroup* GetTransformGroup() const;
    // The same group while camera draws this drawable from its draw list, whose entry names it:
    // a draw need not walk to it through the container's slots. Else GetTransformGroup().
    TransformGroup* GetDrawGroup(const Camera* camera) const;

    Context::ContextObject& GetContextObject() { return contextObject; }

    static bool IsKindOfClass(BasicType::InternString className);

    // Set by the constructors of every class that draws something of its own.
    bool shown;

protected:
    // Bound to the render context current at construction; not in the context's update list.
    Context::ContextObject contextObject;

private:
    // The last world box GetWorldBox made and what it was made from: a still drawable's box is
    // asked for every frame (the draw list's inputs), and re-bounding eight corners costs more
    // than comparing the local corners and the matrix. Made by the first box there is to keep:
    // a transform group and the other drawables without a local box never need one.
    struct KeptWorldBox {
        bool valid = false;
        Math3D::Vector3 localMin, localMax;
        Math3D::Matrix world;
        Math3D::Vector3 min, max;
    };
    std::unique_ptr<KeptWorldBox> keptWorldBox;
};

}  // namespace Scene
}  // namespace Tovra
