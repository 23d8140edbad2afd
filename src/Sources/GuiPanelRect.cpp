// The panel as a rectangle: its clip rectangle's corners and sides, the anchors that place it, the
// explicit rectangle, pulling content back inside it, and its outline. A panel without clipping
// type stands for the whole view.
#include <algorithm>
#include <cmath>

#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiOutline.h"
#include "Sources/GuiPanel.h"
#include "Sources/GuiRoot.h"
#include "Sources/GuiWholeNumbers.h"

namespace Tovra {
namespace Gui {

using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// The anchor maths runs in the space of the parent's transform, looked for at component 0. The
// result is null without a parent, when the parent has no components, or when that first one is of
// another type; GetSides takes a null reference as world space.
Scene::TransformGroup* PanelReference(Component::Container* owner) {
    Component::Container* parent = owner ? owner->GetParentContainer() : nullptr;
    if (parent == nullptr || parent->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(parent->GetComponent(0));
}

// Without a main view the size is zero, so the fallback corners in GetWorldCorners all fall on the
// origin.
Vector2 MainViewSize() {
    Scene::Camera* view = EGuiGlobals::GetMainView();
    return view ? Vector2(static_cast<float>(view->viewportWidth), static_cast<float>(view->viewportHeight))
                : Vector2(0.0f, 0.0f);
}

Vector3 Through(const Vector3& p, const Math3D::Matrix& m) {
    Vector3 out;
    Math3D::TransformCoord(out, p, m);
    return out;
}

}  // namespace

// An unclipped panel has no rectangle of its own for anchors to place, and ApplyAnchors returns
// early on the same test; keep the two in step.
bool EGuiPanel::AcceptsAnchors() {
    return panelGroup.clipType.value != ClipNone;
}

// GetLocalCorners and GetWorldCorners call each other: this one computes the clipped case and that
// one the unclipped case. Their tests must stay opposite, or the calls would never end. The order
// is bottom left, top left, top right, bottom right; GetSides and Draw rely on corners 0 and 2
// being opposite.
std::vector<Vector3> EGuiPanel::GetLocalCorners() {
    if (panelGroup.clipType.value == ClipNone) {
        std::vector<Vector3> corners = GetWorldCorners();
        if (Scene::TransformGroup* own = GetMainGroup()) {
            for (Vector3& corner : corners) {
                corner = Through(corner, own->inverseWorldMatrix);
            }
        }
        return corners;
    }
    const Vector4& r = panelGroup.clipRange.value;
    // The range holds centre and size, so half the size leads to the low edge. The default 0, 0,
    // 300, 200 without an offset gives x from -150 to 150 and y from -100 to 100.
    const float x0 = r.x + clipOffset.x - r.z * 0.5f;
    const float y0 = r.y + clipOffset.y - r.w * 0.5f;
    const float x1 = x0 + r.z;
    const float y1 = y0 + r.w;
    return {Vector3(x0, y0, 0.0f), Vector3(x0, y1, 0.0f), Vector3(x1, y1, 0.0f), Vector3(x1, y0, 0.0f)};
}

std::vector<Vector3> EGuiPanel::GetWorldCorners() {
    if (panelGroup.clipType.value != ClipNone) {
        std::vector<Vector3> corners = GetLocalCorners();
        if (Scene::TransformGroup* own = GetMainGroup()) {
            for (Vector3& corner : corners) {
                corner = Through(corner, own->worldMatrix);
            }
        }
        return corners;
    }
    // The camera is read only after the anchors are resolved, as in Draw.
    if (!anchorsResolved) {
        ResolveAnchors();
    }
    if (rectCamera != nullptr) {
        // The corners are taken halfway between the view planes: a near plane of 0 and a far plane
        // of 10 give a depth of 5.
        const float depth =
            (rectCamera->property.nearViewPlane.value + rectCamera->property.farViewPlane.value) * 0.5f;
        return GetCameraCorners(rectCamera, depth);
    }
    // The last resort is the view size centred on the origin: 800 by 600 gives x from -400 to 400
    // and y from -300 to 300. The panel's own matrix is not applied to it.
    const Vector2 size = MainViewSize();
    const float w = size.x * 0.5f, h = size.y * 0.5f;
    return {Vector3(-w, -h, 0.0f), Vector3(-w, h, 0.0f), Vector3(w, h, 0.0f), Vector3(w, -h, 0.0f)};
}

// Gives the midpoints of the edges in the order left, top, right, bottom, the same order in which
// ApplyAnchors reads its target's sides. They go from panel space to world space and then into the
// reference's space; a null reference leaves them in world space.
std::vector<Vector3> EGuiPanel::GetSides(Scene::TransformGroup* reference) {
    if (panelGroup.clipType.value == ClipNone) {
        return EGuiRect::GetSides(reference);
    }
    const std::vector<Vector3> c = GetLocalCorners();
    const float cx = (c[0].x + c[2].x) * 0.5f;
    const float cy = (c[0].y + c[2].y) * 0.5f;
    std::vector<Vector3> sides = {Vector3(c[0].x, cy, 0.0f), Vector3(cx, c[2].y, 0.0f),
                                  Vector3(c[2].x, cy, 0.0f), Vector3(cx, c[0].y, 0.0f)};
    Scene::TransformGroup* own = GetMainGroup();
    for (Vector3& side : sides) {
        if (own != nullptr) {
            side = Through(side, own->worldMatrix);
        }
        if (reference != nullptr) {
            side = Through(side, reference->inverseWorldMatrix);
        }
    }
    return sides;
}

// Places each edge between two opposite sides of the target by its relative part, then shifts it
// by its absolute part. With sides at x -100 and 100, a relative of 0.25 and an absolute of 10 put
// the left edge at 0.75 * -100 + 0.25 * 100 + 10 = -40.
void EGuiPanel::ApplyAnchors() {
    if (panelGroup.clipType.value == ClipNone) {
        return;
    }
    Scene::TransformGroup* own = GetMainGroup();
    const Vector3 position = own ? own->transform.position.value : Vector3();
    Scene::TransformGroup* reference = PanelReference(owner);
    const std::vector<Vector3> sides = leftAnchor.GetTargetSides(reference);
    const EGuiRectPropertyUI& g = group;
    float left, right, bottom, top;
    if (sides.size() == 4) {
        const float rL = leftAnchor.relative, rR = rightAnchor.relative;
        const float rB = bottomAnchor.relative, rT = topAnchor.relative;
        left = (1 - rL) * sides[0].x + rL * sides[2].x + g.leftAnchorAbsolute.value;
        right = (1 - rR) * sides[0].x + rR * sides[2].x + g.rightAnchorAbsolute.value;
        bottom = (1 - rB) * sides[3].y + rB * sides[1].y + g.downAnchorAbsolute.value;
        top = (1 - rT) * sides[3].y + rT * sides[1].y + g.upAnchorAbsolute.value;
    } else {
        // Without four sides there is only one point to measure from, so the relative parts play
        // no role and the absolute parts alone spread the edges.
        const Vector3 p = GetAnchorPointPosition(&leftAnchor, reference);
        left = p.x + g.leftAnchorAbsolute.value;
        right = p.x + g.rightAnchorAbsolute.value;
        bottom = p.y + g.downAnchorAbsolute.value;
        top = p.y + g.upAnchorAbsolute.value;
    }
    // The region is stored relative to the panel's position and clip offset, which GetLocalCorners
    // and the world matrix add again, so both come off here. With a position of 50, an offset of
    // 10 and edges at 0 and 200, the stored centre is (-60 + 140) / 2 = 40, and 40 + 10 + 50 is
    // the middle, 100.
    const float ex = clipOffset.x + position.x;
    const float ey = clipOffset.y + position.y;
    const Vector2 soft = panelGroup.clipSoftness.value;
    // Edges that meet or cross still give a positive size, at least 2 and at least the softness: a
    // difference of -10 with a softness of 4 gives 4. The centre still comes from the edges as
    // computed.
    const float width = std::max(right - left, std::max(soft.x, 2.0f));
    const float height = std::max(top - bottom, std::max(soft.y, 2.0f));
    SetClipRegion(
        Vector4(((left - ex) + (right - ex)) * 0.5f, ((bottom - ey) + (top - ey)) * 0.5f, width, height));
}

void EGuiPanel::SetRect(float x, float y, float width, float height) {
    // Clearing the lowest bit makes the size even, so half of it is a whole number: 301 becomes
    // 300. A result of zero or below is raised to 2.
    const int wi = std::max(FloorHalfInt(width) & ~1, 2);
    const int hi = std::max(FloorHalfInt(height) & ~1, 2);
    SetClipRegion(
        Vector4(std::floor(x + 0.5f), std::floor(y + 0.5f), static_cast<float>(wi), static_cast<float>(hi)));
    if (!IsAnchored()) {
        return;
    }
    Scene::TransformGroup* reference = PanelReference(owner);
    if (leftAnchor.IsValid()) {
        leftAnchor.SetAbsoluteFromX(x, reference);
    }
    if (rightAnchor.IsValid()) {
        rightAnchor.SetAbsoluteFromX(x + width, reference);
    }
    if (bottomAnchor.IsValid()) {
        bottomAnchor.SetAbsoluteFromY(y, reference);
    }
    if (topAnchor.IsValid()) {
        topAnchor.SetAbsoluteFromY(y + height, reference);
    }
}

// Returns the shift and moves nothing itself; ConstrainTarget applies it. With an allowed range of
// -146 to 146, content from 100 to 160 gets a dx of 146 - 160 = -14.
Vector3 EGuiPanel::ComputeConstrainOffset(float minX, float minY, float maxX, float maxY) {
    const Vector4 region = GetFinalClipRegion();
    float left = region.x - region.z * 0.5f, right = region.x + region.z * 0.5f;
    float bottom = region.y - region.w * 0.5f, top = region.y + region.w * 0.5f;
    // Soft clipping pulls the limits in by the softness, so content is held clear of the soft
    // edge; the other modes use the full region.
    if (panelGroup.clipType.value == ClipSoft) {
        const Vector2 soft = panelGroup.clipSoftness.value;
        left += soft.x;
        right -= soft.x;
        bottom += soft.y;
        top -= soft.y;
    }
    // Content larger than the region cannot fit, so the limits widen by the excess on both sides,
    // which lets it slide but keeps it covering the region. For a region of -50 to 50 and content
    // from 0 to 160 the excess is 60 and the limits are -110 to 110; the shift of -50 leaves the
    // content at -50 to 110.
    if (maxX - minX > right - left) {
        const float e = (maxX - minX) - (right - left);
        left -= e;
        right += e;
    }
    if (maxY - minY > top - bottom) {
        const float e = (maxY - minY) - (top - bottom);
        bottom -= e;
        top += e;
    }
    // After the widening the content is no longer than the limits, so it can overrun at one end
    // only and the two corrections do not compete.
    float dx = minX < left ? left - minX : 0.0f;
    if (maxX > right) {
        dx -= maxX - right;
    }
    float dy = minY < bottom ? bottom - minY : 0.0f;
    if (maxY > top) {
        dy -= maxY - top;
    }
    return Vector3(dx, dy, 0.0f);
}

// The bounds must be in the panel's space, as the overload below measures them. They are the
// caller's own box and change only when the target really moves.
bool EGuiPanel::ConstrainTarget(Scene::TransformGroup* target, Geometry::BoundingBox& bounds) {
    if (target == nullptr) {
        return false;
    }
    float minX = bounds.min.x, minY = bounds.min.y, maxX = bounds.max.x, maxY = bounds.max.y;
    float s = 1.0f;
    EGuiRoot* root = GetRoot();
    if (panelGroup.clipType.value == ClipNone && root != nullptr) {
        Scene::Camera* view = EGuiGlobals::GetMainView();
        // An unclipped panel compares in units scaled by the root's rounded adjustment, and the
        // shift is scaled back afterwards. With s = 2, bounds of 100 to 200 are tested as 50 to
        // 100, and a shift of -10 becomes -20. An adjustment that rounds to 0 counts as 1, which
        // avoids dividing by zero.
        s = std::round(root->GetPixelSizeAdjustment(view ? view->viewportHeight : 0));
        if (s != 1.0f && s != 0.0f) {
            minX /= s;
            minY /= s;
            maxX /= s;
            maxY /= s;
        } else {
            s = 1.0f;
        }
    }
    Vector3 offset = ComputeConstrainOffset(minX, minY, maxX, maxY);
    offset = Vector3(offset.x * s, offset.y * s, offset.z * s);
    if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= 0.0f) {
        return false;
    }
    // A locked container refuses the move: then nothing moved, and the bounds stay.
    if (target->owner != nullptr && target->owner->GetInstance().locked.value) {
        return false;
    }
    const Vector3 p = target->transform.position.value;
    target->SetLocalPosition(p.x + offset.x, p.y + offset.y, p.z + offset.z);
    // The box moves along with the target, so the caller can go on using it without measuring
    // again.
    bounds.min = Vector3(bounds.min.x + offset.x, bounds.min.y + offset.y, bounds.min.z + offset.z);
    bounds.max = Vector3(bounds.max.x + offset.x, bounds.max.y + offset.y, bounds.max.z + offset.z);
    return true;
}

// Measures the target's content in the panel's space first. The box is local, so callers who need
// the moved bounds must use the other overload.
bool EGuiPanel::ConstrainTarget(Scene::TransformGroup* target) {
    if (target == nullptr) {
        return false;
    }
    Geometry::BoundingBox bounds = CalculateRelativeBounds(GetMainGroup(), target);
    return ConstrainTarget(target, bounds);
}

// Builds the corners in the order GetLocalCorners uses, in the space of the panel's main group; a
// negative half size would swap opposite corners.
void EGuiPanel::DrawCentredOutline(Scene::Camera* camera, const Vector2& centre, const Vector2& half,
                                   const Color& colour) {
    const Vector3 local[4] = {Vector3(centre.x - half.x, centre.y - half.y, 0.0f),
                              Vector3(centre.x - half.x, centre.y + half.y, 0.0f),
                              Vector3(centre.x + half.x, centre.y + half.y, 0.0f),
                              Vector3(centre.x + half.x, centre.y - half.y, 0.0f)};
    DrawOutline(camera, GetMainGroup(), local, colour);
}

bool EGuiPanel::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    (void)links;
    if (!anchorsResolved) {
        ResolveAnchors();
    }
    if (rectCamera == nullptr) {
        return false;
    }
    const int type = panelGroup.clipType.value;
    Scene::TransformGroup* frame = GetMainGroup();
    if (frame == nullptr) {
        return false;
    }
    // The corners go through world space because an unclipped panel takes them from the camera or
    // view, not from its clip range. They return to panel space since DrawCentredOutline expects
    // its centre and half size there.
    std::vector<Vector3> corners = GetWorldCorners();
    for (Vector3& corner : corners) {
        corner = Through(corner, frame->inverseWorldMatrix);
    }
    const Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    const Vector2 half((corners[2].x - corners[0].x) * 0.5f, (corners[2].y - corners[0].y) * 0.5f);
    const bool selected = owner != nullptr && owner->GetInstance().selected.value;
    if (selected && type == ClipNone && rectCamera->property.focalLength.value < 0.1f) {
        EGuiRoot* root = GetRoot();
        if (root != nullptr && root->GetGroup().scalingStyle.value != 0) {
            // The conversion comes before the halving, so an odd size keeps its half: 1281 gives
            // 640.5.
            const float w = static_cast<float>(root->GetGroup().width.value) * 0.5f;
            const float h = static_cast<float>(root->GetGroup().height.value) * 0.5f;
            // The root's frame by its corners; the panel's own rectangles below by their centres.
            DrawRectOutline(this, camera, Vector3(-w, -h, 0.0f), Vector2(w, h),
                            Color(0.0f, 0.75f, 1.0f, 1.0f));
        }
    }
    const Color bright(1.0f, 0.0f, 0.5f, 1.0f);
    const Color dim(0.5f, 0.0f, 0.5f, 1.0f);
    // A selected panel shows one bright outline: this one, or with soft clipping the inner one
    // drawn next, while this one stays dim. An unselected panel gets just the dim one.
    DrawCentredOutline(camera, centre, half, selected && type != ClipSoft ? bright : dim);
    if (selected && type == ClipSoft) {
        const Vector2 soft = panelGroup.clipSoftness.value;
        DrawCentredOutline(camera, centre, Vector2(half.x - 2.0f * soft.x, half.y - 2.0f * soft.y), bright);
    }
    return false;
}

}  // namespace Gui
}  // namespace Tovra
