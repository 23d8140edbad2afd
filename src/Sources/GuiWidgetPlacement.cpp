// Where a widget sits and how large it is: its local rectangle about the pivot, the anchors turned
// into a position and size, explicit rectangles, width, height and edge changes, the drawing
// region and pixel snapping. Sizes are whole units; a saved record may hold any float, so every
// whole unit saturates (NaN gives 0) and sums of sizes are taken in 64 bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Component/Container.h"
#include "Geometry/BoundingBox.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiCameraSides.h"
#include "Sources/GuiGeometry.h"
#include "Sources/GuiSpace.h"
#include "Sources/GuiWholeNumbers.h"
#include "Sources/GuiWidget.h"

namespace Tovra {
namespace Gui {

using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// Only AdjustEdges applies this limit; a size given directly to SetSize or worked out by
// ApplyAnchors is not held to it.
constexpr int kMaxWidgetSize = 100000;

int ClampedInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// value / divisor for a divisor not 0; the one quotient beyond the range (the least int by -1)
// saturates.
int Quotient(int value, int divisor) {
    // Divided in 64 bits because that one pair would overflow in int. The result is cut toward
    // zero: 7 / 2 gives 3 and -7 / 2 gives -3.
    return ClampedInt(static_cast<int64_t>(value) / divisor);
}

// Rounds down to an even number, for negative values too: 5 gives 4 and -3 gives -4.
int ClearLowBit(int value) {
    return value & ~1;
}

// Zero and NaN both give 0, so a flattened axis stays flat when SnapToPixels reduces the scale.
float Sign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

Vector3 Plus(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3 Times(const Vector3& a, float s) {
    return Vector3(a.x * s, a.y * s, a.z * s);
}

}  // namespace

Vector2 EGuiWidget::PivotFactors() const {
    return PivotOffset(widgetGroup.pivot);
}

// The pivot is the local origin. A width of 100 runs from -50 to 50 with a pivot factor of 0.5,
// and from 0 to 100 with a factor of 0.
void EGuiWidget::LocalRect(float& x0, float& y0, float& x1, float& y1) const {
    const Vector2 p = PivotFactors();
    const float w = static_cast<float>(widgetGroup.width.value);
    const float h = static_cast<float>(widgetGroup.height.value);
    x0 = -w * p.x;
    y0 = -h * p.y;
    x1 = x0 + w;
    y1 = y0 + h;
}

std::vector<Vector3> EGuiWidget::GetLocalCorners() {
    float x0, y0, x1, y1;
    LocalRect(x0, y0, x1, y1);
    // The order is bottom left, top left, top right, bottom right. GetLocalSize subtracts corner 0
    // from corner 2 and so needs these two to stay diagonal.
    return {Vector3(x0, y0, 0.0f), Vector3(x0, y1, 0.0f), Vector3(x1, y1, 0.0f), Vector3(x1, y0, 0.0f)};
}

std::vector<Vector3> EGuiWidget::GetWorldCorners() {
    std::vector<Vector3> corners = GetLocalCorners();
    // Without a main group the corners are returned in local space.
    if (Scene::TransformGroup* own = GetMainGroup()) {
        for (Vector3& corner : corners) {
            corner.TransformCoord(own->worldMatrix);
        }
    }
    return corners;
}

// Gives the box the same four points as GetWorldCorners but holds them in a fixed array, so no
// vector is allocated. A change to the corners belongs in both.
void EGuiWidget::AddWorldCorners(Geometry::BoundingBox& box) {
    float x0, y0, x1, y1;
    LocalRect(x0, y0, x1, y1);
    Vector3 corners[4] = {Vector3(x0, y0, 0.0f), Vector3(x0, y1, 0.0f), Vector3(x1, y1, 0.0f),
                          Vector3(x1, y0, 0.0f)};
    Scene::TransformGroup* own = GetMainGroup();
    for (Vector3& corner : corners) {
        if (own != nullptr) {
            corner.TransformCoord(own->worldMatrix);
        }
        box.AddPoint(corner);
    }
}

std::vector<Vector3> EGuiWidget::GetSides(Scene::TransformGroup* reference) {
    float x0, y0, x1, y1;
    LocalRect(x0, y0, x1, y1);
    const float xm = (x0 + x1) * 0.5f;
    const float ym = (y0 + y1) * 0.5f;
    // Midpoints in the order left, top, right, bottom. ApplyAnchors reads its target's sides by
    // the same indices.
    std::vector<Vector3> sides = {Vector3(x0, ym, 0.0f), Vector3(xm, y1, 0.0f), Vector3(x1, ym, 0.0f),
                                  Vector3(xm, y0, 0.0f)};
    Scene::TransformGroup* own = GetMainGroup();
    for (Vector3& side : sides) {
        if (own != nullptr) {
            side.TransformCoord(own->worldMatrix);
        }
        side = RelativeTo(reference, side);
    }
    return sides;
}

Vector2 EGuiWidget::GetLocalSize() {
    const std::vector<Vector3> corners = GetLocalCorners();
    return Vector2(corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}

Vector4 EGuiWidget::GetDrawingRect() {
    float x0, y0, x1, y1;
    LocalRect(x0, y0, x1, y1);
    const Vector4& r = drawingRegion;
    // The region holds fractions of the local rectangle: from -50 to 50, a left fraction of 0.25
    // gives -25. Fractions of exactly 0 and 1 return the edge itself, so a full region matches
    // LocalRect without rounding error.
    return Vector4(r.x == 0.0f ? x0 : x0 + (x1 - x0) * r.x, r.y == 0.0f ? y0 : y0 + (y1 - y0) * r.y,
                   r.z == 1.0f ? x1 : x0 + (x1 - x0) * r.z, r.w == 1.0f ? y1 : y0 + (y1 - y0) * r.w);
}

void EGuiWidget::SetDrawingRegion(const Vector4& region) {
    const Vector4& r = drawingRegion;
    if (r.x == region.x && r.y == region.y && r.z == region.z && r.w == region.w) {
        return;
    }
    drawingRegion = region;
    RefitCollider();
    OnShapeChanged();
}

// Expects the transform group as the parent's first component. The result is null without an owner
// or parent, for a parent with no components, or when the first one is of another type.
Scene::TransformGroup* EGuiWidget::AnchorReference() {
    Component::Container* parent = owner ? owner->GetParentContainer() : nullptr;
    if (parent == nullptr || parent->GetComponentCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<Scene::TransformGroup*>(parent->GetComponent(0));
}

// Rewrites the offsets after an explicit move or resize. ApplyAnchors works out position and size
// from these offsets, so stale ones would bring the old rectangle back. Sides without a valid
// anchor are left alone.
void EGuiWidget::FollowEdges(float left, float bottom, float right, float top) {
    if (!IsAnchored()) {
        return;
    }
    Scene::TransformGroup* reference = AnchorReference();
    if (leftAnchor.IsValid()) {
        leftAnchor.SetAbsoluteFromX(left, reference);
    }
    if (rightAnchor.IsValid()) {
        rightAnchor.SetAbsoluteFromX(right, reference);
    }
    if (bottomAnchor.IsValid()) {
        bottomAnchor.SetAbsoluteFromY(bottom, reference);
    }
    if (topAnchor.IsValid()) {
        topAnchor.SetAbsoluteFromY(top, reference);
    }
}

void EGuiWidget::ApplyAnchors() {
    Scene::TransformGroup* reference = AnchorReference();
    // The left anchor's target supplies the frame for all four edges; the other anchors add only
    // their own fraction and offset.
    const std::vector<Vector3> sides = leftAnchor.GetTargetSides(reference);
    const EGuiRectPropertyUI& g = group;
    float left, right, bottom, top;
    if (sides.size() == 4) {
        // The sides are already in the parent's space, the units of the edges and offsets.
        const float rL = leftAnchor.relative, rR = rightAnchor.relative;
        const float rB = bottomAnchor.relative, rT = topAnchor.relative;
        // Blends the target's two sides by the fraction, then adds the offset. With sides at 0 and
        // 200, a fraction of 0.25 and an offset of 10, the edge is 0.75 * 0 + 0.25 * 200 + 10 =
        // 60.
        left = (1 - rL) * sides[0].x + rL * sides[2].x + g.leftAnchorAbsolute.value;
        right = (1 - rR) * sides[0].x + rR * sides[2].x + g.rightAnchorAbsolute.value;
        bottom = (1 - rB) * sides[3].y + rB * sides[1].y + g.downAnchorAbsolute.value;
        top = (1 - rT) * sides[3].y + rT * sides[1].y + g.upAnchorAbsolute.value;
        anchorInFront = true;
    } else {
        // Without four sides there is only a point to follow, so the fractions play no part and
        // the size comes purely from the differences between the offsets.
        const Vector3 p = GetAnchorPointPosition(&leftAnchor, reference);
        left = p.x + g.leftAnchorAbsolute.value;
        right = p.x + g.rightAnchorAbsolute.value;
        bottom = p.y + g.downAnchorAbsolute.value;
        top = p.y + g.upAnchorAbsolute.value;
        // With cullOutside set, a point at negative z counts as behind. Position and size are
        // still updated below, but this method then does not mark the widget dirty.
        anchorInFront = !cullOutside || p.z >= 0.0f;
    }
    const Vector2 pivot = PivotFactors();
    // The transform sits at the pivot, so the position is the pivot's share between the edges:
    // edges 10 and 60 with a factor of 0.5 give 35.
    const float x = static_cast<float>(RoundedInt((1 - pivot.x) * left + pivot.x * right));
    const float y = static_cast<float>(RoundedInt((1 - pivot.y) * bottom + pivot.y * top));
    int w = FloorHalfInt(right - left);
    int h = FloorHalfInt(top - bottom);
    const int aspect = widgetGroup.aspectSource.value;
    // An aspect rule replaces one of the two sizes just measured. A ratio of 0 means none is
    // known, which also keeps the division below from dividing by zero.
    if (aspect != AspectFree && aspectRatio != 0) {
        if (aspect == AspectBasedOnHeight) {
            w = RoundedInt(static_cast<float>(aspectRatio) * static_cast<float>(h));
        } else {
            h = Quotient(w, aspectRatio);
        }
    }
    // The minimums come after the aspect rule, so a very small widget may depart from its ratio.
    w = std::max(w, GetMinWidth());
    h = std::max(h, GetMinHeight());
    if (Scene::TransformGroup* own = GetMainGroup()) {
        const Vector3 current = own->transform.position.value;
        const float dx = x - current.x, dy = y - current.y;
        // The squared distance is compared, so moves under about 0.03 units are ignored and a
        // settled widget is not marked dirty on every pass.
        if (dx * dx + dy * dy > 0.001f) {
            own->SetLocalPosition(x, y, current.z);
            if (anchorInFront) {
                dirty = true;
            }
        }
    }
    if (w != widgetGroup.width.value || h != widgetGroup.height.value) {
        // Stored directly: SetSize would apply the aspect rule again to the clamped size or, with
        // a free aspect, overwrite the ratio, and it would also call OnShapeChanged.
        widgetGroup.width.value = w;
        widgetGroup.height.value = h;
        NoteShapeChange();
        if (anchorInFront) {
            dirty = true;
        }
        RefitCollider();
    }
}

void EGuiWidget::SetRect(float x, float y, float width, float height) {
    // x and y name the lower left corner, while the transform needs the pivot point: x = 10 and
    // width = 50 with a factor of 0.5 give 35.
    const Vector2 pivot = PivotFactors();
    const float pointX = (1 - pivot.x) * x + pivot.x * (x + width);
    const float pointY = (1 - pivot.y) * y + pivot.y * (y + height);
    int w = FloorHalfInt(width);
    int h = FloorHalfInt(height);
    // An even size about a centred pivot puts both edges a whole number of units from it: 51
    // becomes 50, reaching 25 to each side.
    if (pivot.x == 0.5f) {
        w = ClearLowBit(w);
    }
    if (pivot.y == 0.5f) {
        h = ClearLowBit(h);
    }
    w = std::max(w, GetMinWidth());
    h = std::max(h, GetMinHeight());
    if (Scene::TransformGroup* own = GetMainGroup()) {
        own->SetLocalPosition(static_cast<float>(FloorHalfInt(pointX)),
                              static_cast<float>(FloorHalfInt(pointY)), own->transform.position.value.z);
    }
    SetWidth(w);
    SetHeight(h);
    // Has to come last: on an anchored axis SetWidth and SetHeight go through AdjustEdges, which
    // writes offsets from its own edges. This call replaces them with the edges asked for.
    FollowEdges(x, y, x + width, y + height);
}

void EGuiWidget::SetWidth(int requested) {
    const int w = std::max(requested, GetMinWidth());
    // When the aspect is based on height, the width is a derived value, so a request for it is
    // dropped.
    if (w == widgetGroup.width.value || widgetGroup.aspectSource.value == AspectBasedOnHeight) {
        return;
    }
    // An unanchored axis can simply change size about its pivot. An anchored one goes through
    // AdjustEdges, which also moves the anchor offsets.
    if (!HasHorizontalAnchors()) {
        SetSize(w, widgetGroup.height.value);
        return;
    }
    const int d = ClampedInt(int64_t{w} - widgetGroup.width.value);
    const float px = PivotFactors().x;
    const bool leftTarget = leftAnchor.IsValid();
    const bool rightTarget = rightAnchor.IsValid();
    if (leftTarget && rightTarget) {
        if (px == 0.0f) {
            AdjustEdges(0, 0, static_cast<float>(d), 0);
        } else if (px == 1.0f) {
            AdjustEdges(static_cast<float>(-d), 0, 0, 0);
        } else {
            // A centred pivot splits the change evenly, so an odd unit is dropped: a change of 5
            // moves the edges by -2 and 2, and a change of 1 does nothing. A change of -1 rounds
            // to -2.
            const int even = ClearLowBit(d);
            if (even != 0) {
                AdjustEdges(static_cast<float>(-(even / 2)), 0, static_cast<float>(even / 2), 0);
            }
        }
    } else if (leftTarget) {
        // Only the left side is anchored, so it stays put and the right edge takes the whole
        // change.
        AdjustEdges(0, 0, static_cast<float>(d), 0);
    } else {
        AdjustEdges(static_cast<float>(-d), 0, 0, 0);
    }
}

// The vertical counterpart of SetWidth. Here a factor of 1 keeps the top edge, 0 keeps the bottom
// edge, and a height derived from the width cannot be set.
void EGuiWidget::SetHeight(int requested) {
    const int h = std::max(requested, GetMinHeight());
    if (h == widgetGroup.height.value || widgetGroup.aspectSource.value == AspectBasedOnWidth) {
        return;
    }
    if (!HasVerticalAnchors()) {
        SetSize(widgetGroup.width.value, h);
        return;
    }
    const int d = ClampedInt(int64_t{h} - widgetGroup.height.value);
    const float py = PivotFactors().y;
    const bool bottomTarget = bottomAnchor.IsValid();
    const bool topTarget = topAnchor.IsValid();
    if (bottomTarget && topTarget) {
        if (py == 1.0f) {
            AdjustEdges(0, static_cast<float>(-d), 0, 0);
        } else if (py == 0.0f) {
            AdjustEdges(0, 0, 0, static_cast<float>(d));
        } else {
            const int even = ClearLowBit(d);
            if (even != 0) {
                AdjustEdges(0, static_cast<float>(-(even / 2)), 0, static_cast<float>(even / 2));
            }
        }
    } else if (bottomTarget) {
        AdjustEdges(0, 0, 0, static_cast<float>(d));
    } else {
        AdjustEdges(0, static_cast<float>(-d), 0, 0);
    }
}

// Takes the numbers as given: SetWidth and SetHeight raise their own value to the minimum
// beforehand. The position and the anchor offsets are not touched here.
void EGuiWidget::SetSize(int width, int height) {
    widgetGroup.width.value = width;
    widgetGroup.height.value = height;
    const int aspect = widgetGroup.aspectSource.value;
    if (aspect == AspectFree) {
        // No whole-number ratio exists for a height of 0: store 0, which stops the derivations.
        aspectRatio = height == 0 ? 0 : SaturatedInt(static_cast<float>(width) / static_cast<float>(height));
    } else if (aspectRatio != 0) {
        // The side the rule is based on wins and the other argument is replaced: with a ratio of
        // 2, a width of 100 stores a height of 50 whatever was passed.
        if (aspect == AspectBasedOnWidth) {
            widgetGroup.height.value = Quotient(width, aspectRatio);
        } else if (aspect == AspectBasedOnHeight) {
            widgetGroup.width.value =
                RoundedInt(static_cast<float>(aspectRatio) * static_cast<float>(height));
        }
    }
    moved = true;
    // The quads are made from the size: filled again, not only moved.
    dirty = true;
    NoteShapeChange();
    RefitCollider();
    OnShapeChanged();
}

// The transform stays where it is, so the rectangle shifts around it: at a width of 100, going
// from a centred to a left pivot changes the local span from -50..50 to 0..100.
void EGuiWidget::SetPivot(int16_t pivot) {
    if (pivot == widgetGroup.pivot) {
        return;
    }
    widgetGroup.pivot = pivot;
    moved = true;
    dirty = true;
    NoteShapeChange();
    RefitCollider();
    OnShapeChanged();
}

void EGuiWidget::AdjustEdges(float left, float bottom, float right, float top) {
    int l = FloorHalfInt(left), b = FloorHalfInt(bottom), r = FloorHalfInt(right), t = FloorHalfInt(top);
    const Vector2 pivot = PivotFactors();
    // When one edge moves alone, a centred pivot travels half as far, so an even delta keeps it on
    // whole units. Paired moves are exempt: rounding -1 and 1 would give -2 and 0 and shift a
    // widget that should grow in place.
    if (pivot.x == 0.5f && (l == 0 || r == 0)) {
        l = ClearLowBit(l);
        r = ClearLowBit(r);
    }
    if (pivot.y == 0.5f && (b == 0 || t == 0)) {
        b = ClearLowBit(b);
        t = ClearLowBit(t);
    }
    Scene::TransformGroup* own = GetMainGroup();
    const Math3D::Quaternion rotation = own ? own->GetLocalRotation() : Math3D::Quaternion();
    // Deltas are in the widget's own axes but the position is in the parent's, so each is rotated
    // first. On a widget turned 90 degrees about z, moving the right edge moves the pivot along
    // the parent's y axis.
    auto rot = [&](float x, float y) { return RotateVectorByQuaternion(rotation, Vector3(x, y, 0.0f)); };
    const float fl = static_cast<float>(l), fb = static_cast<float>(b);
    const float fr = static_cast<float>(r), ft = static_cast<float>(t);
    const Vector3 L = rot(fl, 0), R = rot(fr, 0), T = rot(0, ft), B = rot(0, fb);
    Vector3 offset;
    // The pivot has to travel with the edges it lies on: a corner takes both deltas in full, while
    // a centred axis takes half the sum of its two. Moving only the right edge by 10 shifts a
    // centred pivot by 5.
    switch (widgetGroup.pivot) {
        case PivotTopLeft:
            offset = rot(fl, ft);
            break;
        case PivotBottomRight:
            offset = rot(fr, fb);
            break;
        case PivotBottomLeft:
            offset = rot(fl, fb);
            break;
        case PivotTopRight:
            offset = rot(fr, ft);
            break;
        case PivotLeft:
            offset = Plus(L, Times(Plus(B, T), 0.5f));
            break;
        case PivotRight:
            offset = Plus(R, Times(Plus(B, T), 0.5f));
            break;
        case PivotTop:
            offset = Plus(T, Times(Plus(L, R), 0.5f));
            break;
        case PivotBottom:
            offset = Plus(B, Times(Plus(L, R), 0.5f));
            break;
        default:
            offset = Times(Plus(Plus(L, R), Plus(T, B)), 0.5f);
            break;
    }
    // A positive left delta moves that edge inward, hence the minus: a width of 100 with left -10
    // and right 5 becomes 115.
    const int64_t wideW = int64_t{widgetGroup.width.value} - l + r;
    const int64_t wideH = int64_t{widgetGroup.height.value} - b + t;
    const int minW = std::max(2, GetMinWidth());
    const int minH = std::max(2, GetMinHeight());
    int w = ClampedInt(wideW), h = ClampedInt(wideH);
    float dx = 0.0f, dy = 0.0f;
    if (wideW < minW || wideW > kMaxWidgetSize) {
        const int bound = wideW < minW ? minW : kMaxWidgetSize;
        const float e = static_cast<float>(bound - wideW);
        // Takes back the part of the move that the size limit refused, so that the edge not being
        // dragged stays put. For a centred width of 10 with a minimum of 2, left +20 gives -10, so
        // e is 12 and dx is -6. With the offset of 10 the centre moves by 4, and the span -5..5
        // becomes 3..5.
        dx = l != 0 ? -e * (1 - pivot.x) : e * pivot.x;
        w = bound;
    }
    if (wideH < minH || wideH > kMaxWidgetSize) {
        const int bound = wideH < minH ? minH : kMaxWidgetSize;
        const float e = static_cast<float>(bound - wideH);
        dy = b != 0 ? -e * (1 - pivot.y) : e * pivot.y;
        h = bound;
    }
    if (pivot.x == 0.5f) {
        w = ClearLowBit(w);
    }
    if (pivot.y == 0.5f) {
        h = ClearLowBit(h);
    }
    float newX = 0.0f, newY = 0.0f;
    if (own != nullptr) {
        const Vector3 current = own->transform.position.value;
        // The correction was worked out in the widget's own axes, so it needs the same rotation as
        // the offset.
        const Vector3 correction = rot(dx, dy);
        newX = current.x + offset.x + correction.x;
        newY = current.y + offset.y + correction.y;
        own->SetLocalPosition(newX, newY, current.z + correction.z);
    }
    SetSize(w, h);
    // Goes back from the pivot to the edges: a position of 35 with a width of 50 and a factor of
    // 0.5 gives 10 and 60. It uses the position just set, so it has to follow the move.
    const float cx = newX - static_cast<float>(w) * pivot.x;
    const float cy = newY - static_cast<float>(h) * pivot.y;
    FollowEdges(cx, cy, cx + static_cast<float>(w), cy + static_cast<float>(h));
}

void EGuiWidget::SnapToPixels() {
    Scene::TransformGroup* own = GetMainGroup();
    if (own == nullptr) {
        return;
    }
    const Vector3 p = own->transform.position.value;
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    own->SetLocalPosition(std::round(p.x), std::round(p.y), std::round(p.z));
    const Vector3 s = own->transform.scale.value;
    // Keeps mirroring but drops magnitude: a scale of -2.5 becomes -1. The z scale is set to 1
    // whatever it was.
    own->SetLocalScale(Sign(s.x), Sign(s.y), 1.0f);
}

}  // namespace Gui
}  // namespace Tovra
