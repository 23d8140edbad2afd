/*
 * Ties a widget to the panel that serves it and to a draw call of its own. JoinPanel finds the
 * panel, and size, depth or colour changes leave and join again. Two flags steer the geometry:
 * dirty asks for new quads, moved only for the existing ones to be finished again; DetectMoved and
 * Invalidate raise them and UpdateGeometry clears them. FillDrawCall then puts the quads into the
 * draw call's mesh, and Draw hands its vertices to the mesh drawer, which must release them before
 * the draw call is replaced or dropped.
 */
#include "Sources/GuiWidget.h"

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Object/RigidMeshDrawer.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/TransformGroup.h"
#include "Scene/TransformValueTypes.h"
#include "Sources/GuiCollider.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiPanel.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector3;

namespace {

// Left squared to save a root: the limit of 0.000001 in DetectMoved stands for a distance of
// 0.001.
float WidgetDistanceSq(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

EGuiWidget::EGuiWidget() {
    AddPropertyGroup(&widgetGroup);
    widgetGroup.width.changed.Add(this, &OnSizeChanged);
    widgetGroup.height.changed.Add(this, &OnSizeChanged);
    widgetGroup.depth.changed.Add(this, &OnDepthChanged);
    widgetGroup.colors.changed.Add(this, &OnColorsChanged);
}

EGuiWidget::~EGuiWidget() {
    // The callbacks carry this widget as their context, so they are taken off before anything is
    // torn down.
    widgetGroup.width.changed.Remove(this);
    widgetGroup.height.changed.Remove(this);
    widgetGroup.depth.changed.Remove(this);
    widgetGroup.colors.changed.Remove(this);
    LeavePanel();
    // The drawer holds the draw call's vertices until here.
    meshProperty.drawer.vertices.Release();
    geometry.Clear();
}

InternString EGuiWidget::ClassName() {
    return EngineNames::EGuiWidget;
}

bool EGuiWidget::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiWidget || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

bool EGuiWidget::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiWidget || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

InternString EGuiWidget::GetClassName() const {
    return EngineNames::EGuiWidget;
}

bool EGuiWidget::Save(FileIO::Archive& ar) {
    if (!EGuiRect::Save(ar)) {
        return false;
    }
    // The record is the rect's data, the version, then one byte per flag; Load must read in the
    // same order.
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    Component::ArchiveFields::WriteU8(ar, fitCollider ? 1 : 0);
    Component::ArchiveFields::WriteU8(ar, cullOutside ? 1 : 0);
    return true;
}

bool EGuiWidget::Load(FileIO::Archive& ar) {
    if (!EGuiRect::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 557, "Sources\\EGuiWidget")) {
        return false;
    }
    // Version 0 carries no flag bytes, so both flags keep the values they had.
    if (version == 0) {
        return true;
    }
    // Read into locals first, so a record that ends early changes neither flag.
    uint8_t fit = 0;
    uint8_t cull = 0;
    if (!Component::ArchiveFields::ReadU8(ar, fit) || !Component::ArchiveFields::ReadU8(ar, cull)) {
        return false;
    }
    fitCollider = fit != 0;
    cullOutside = cull != 0;
    return true;
}

Resource::MaterialFile& EGuiWidget::GetOwnMaterial() {
    return meshProperty.drawer.GetDefaultMaterial();
}

bool EGuiWidget::OnSizeChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiWidget*>(context);
    self->SetSize(self->widgetGroup.width.value, self->widgetGroup.height.value);
    // AttachToParent drops the panel and the draw call; AttachToPanel must follow it to join again
    // and create a new call.
    self->AttachToParent();
    self->AttachToPanel();
    return true;
}

bool EGuiWidget::OnDepthChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiWidget*>(context);
    // Taken out and added again so the panel receives the widget with its new depth.
    if (self->panel != nullptr) {
        self->panel->RemoveWidget(self);
        self->panel->AddWidget(self);
    }
    self->AttachToParent();
    self->AttachToPanel();
    return true;
}

bool EGuiWidget::OnColorsChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiWidget*>(context);
    self->Invalidate(false);
    self->AttachToParent();
    self->AttachToPanel();
    return true;
}

void EGuiWidget::SetColor(const Math3D::Color& color, bool force) {
    const Math3D::Color old = widgetGroup.colors.value;
    if (!force && old.r == color.r && old.g == color.g && old.b == color.b && old.a == color.a) {
        return;
    }
    widgetGroup.colors.value = color;
    // Child rects are invalidated only for a changed alpha, the one part of the colour that
    // ChainAlpha multiplies down the chain.
    Invalidate(old.a != color.a);
}

void EGuiWidget::SetAlpha(float alpha, bool force) {
    if (!force && alpha == widgetGroup.colors.value.a) {
        return;
    }
    widgetGroup.colors.value.a = alpha;
    Invalidate(true);
}

// The widget's alpha times its parent's final alpha: 0.5 under a parent at 0.4 gives 0.2. The
// parent is looked up on first use through the base class, because this class's own RefreshParent
// could leave and rejoin the panel in the middle of the calculation.
float EGuiWidget::ChainAlpha(int frame) {
    if (!parentResolved) {
        EGuiRect::RefreshParent();
        parentResolved = true;
    }
    const float own = widgetGroup.colors.value.a;
    return parentRect != nullptr ? parentRect->ComputeFinalAlpha(frame) * own : own;
}

float EGuiWidget::ComputeFinalAlpha(int frame) {
    // One calculation serves the whole frame; Invalidate sets lastAlphaFrame to -1 to force
    // another.
    if (frame != lastAlphaFrame) {
        lastAlphaFrame = frame;
        finalAlpha = (!visibleByAlpha || !anchorInFront) ? 0.0f : ChainAlpha(frame);
    }
    return finalAlpha;
}

void EGuiWidget::Invalidate(bool includeChildren) {
    dirty = true;
    lastAlphaFrame = -1;
    // Without a panel the flags are all that can be set; JoinPanel invalidates again once there is
    // one.
    if (panel == nullptr) {
        return;
    }
    const int frame = EGuiGlobals::GetFrame();
    // The panel is asked only when clipping can matter; otherwise the widget counts as inside.
    const bool inside = (cullOutside || panel->HasClippingInChain()) ? panel->IsWidgetVisible(this) : true;
    // Uses ChainAlpha rather than ComputeFinalAlpha, which returns 0 while visibleByAlpha is false
    // and so would keep a hidden widget hidden for good.
    const bool visible = ChainAlpha(frame) > 0.001f;
    if (inside != insideClip || visible != visibleByAlpha) {
        dirty = true;
        insideClip = inside;
        visibleByAlpha = visible;
    }
    // Worked out after visibleByAlpha is updated, since IsVisible reads this stored value without
    // recalculating it.
    finalAlpha = (!visibleByAlpha || !anchorInFront) ? 0.0f : ChainAlpha(frame);
    if (includeChildren) {
        dirty = true;
        for (EGuiRect* child : childRects) {
            child->Invalidate(true);
        }
    }
}

bool EGuiWidget::IsVisible() {
    return insideClip && visibleByAlpha && anchorInFront && finalAlpha > 0.001f && owner != nullptr &&
           owner->GetInstance().enabled.value;
}

EGuiPanel* EGuiWidget::JoinPanel() {
    // Returns the present panel if already joined, and null if the widget is not ready: not
    // started, disabled, or without an enabled owner.
    if (!started || panel != nullptr || !IsEnabled() || owner == nullptr ||
        !owner->GetInstance().enabled.value) {
        return panel;
    }
    EGuiPanel* found = EGuiPanel::FindPanelFor(owner);
    if (found == nullptr) {
        return nullptr;
    }
    // Set before AddWidget and Invalidate, which would otherwise stop early for want of a panel.
    // Clearing parentResolved makes the next alpha calculation look the parent up again.
    panel = found;
    parentResolved = false;
    found->AddWidget(this);
    if (found->owner != nullptr &&
        found->owner->GetInstance().layer.value != owner->GetInstance().layer.value) {
        owner->GetInstance().layer.value = found->owner->GetInstance().layer.value;
    }
    Invalidate(true);
    return panel;
}

void EGuiWidget::CreateDrawCall() {
    if (owner != nullptr) {
        // Replaces the layer that JoinPanel may just have copied from the panel's object.
        owner->GetInstance().layer.value = kGuiLayerMask;
    }
    if (Scene::TransformGroup* own = GetMainGroup()) {
        own->transform.sortType.value = Scene::DrawSortGui;
        own->transform.cullType.value = Scene::CullTypeNone;
    }
    // The drawer lets go of the old call's vertices before that call goes away.
    meshProperty.drawer.vertices.Release();
    drawCall.reset(
        EGuiDrawCall::Create(panel, GetMaterial(), GetTexturePath(), GetShader(), this, "EGuiDrawCall"));
}

void EGuiWidget::LeavePanel() {
    if (panel != nullptr) {
        panel->RemoveWidget(this);
    }
    ForgetPanel();
}

// Clears the widget's side only and does not tell the panel; LeavePanel does both.
void EGuiWidget::ForgetPanel() {
    panel = nullptr;
    meshProperty.drawer.vertices.Release();
    drawCall.reset();
}

void EGuiWidget::AttachToParent() {
    EGuiRect::AttachToParent();
    LeavePanel();
    // Makes DetectMoved skip its shortcut and store fresh corners.
    moved = true;
    GuiUpdate();
}

void EGuiWidget::AttachToPanel() {
    JoinPanel();
    CreateDrawCall();
    if (Scene::TransformGroup* own = GetMainGroup()) {
        own->UpdateWorldMatrix();
    }
}

// Tries again after each rect update, which covers widgets that were not started or found no panel
// earlier.
void EGuiWidget::AfterRectUpdate() {
    if (panel == nullptr) {
        JoinPanel();
    }
}

void EGuiWidget::RefreshParent() {
    EGuiRect::RefreshParent();
    if (panel == nullptr) {
        return;
    }
    // Only a different panel causes a move, so an unchanged one keeps the draw call and its mesh.
    if (EGuiPanel::FindPanelFor(owner) != panel) {
        LeavePanel();
        JoinPanel();
    }
}

void EGuiWidget::OnDisable() {
    LeavePanel();
    EGuiRect::OnDisable();
}

bool EGuiWidget::DetectMoved() {
    lastMatrixFrame = -1;
    const uint64_t stamp = CornersStamp();
    const uint64_t panelRevision = panel != nullptr ? panel->GetWorldToLocalRevision() : 0;
    // Nothing that feeds the corners has changed: neither the widget's stamp, nor the panel, nor
    // the panel's matrix revision. The matrix work is skipped and only dirty can still ask for an
    // update.
    if (!moved && stamp == panelCornersStamp && panel == panelCornersPanel &&
        panelRevision == panelCornersPanelRevision) {
        return dirty;
    }
    panelCornersStamp = stamp;
    panelCornersPanel = panel;
    panelCornersPanelRevision = panelRevision;
    float x0, y0, x1, y1;
    LocalRect(x0, y0, x1, y1);
    Vector3 bottomLeft(x0, y0, 0.0f);
    Vector3 topRight(x1, y1, 0.0f);
    if (Scene::TransformGroup* own = GetMainGroup()) {
        bottomLeft.TransformCoord(own->worldMatrix);
        topRight.TransformCoord(own->worldMatrix);
    }
    if (panel != nullptr) {
        bottomLeft.TransformCoord(panel->GetWorldToLocal());
        topRight.TransformCoord(panel->GetWorldToLocal());
    }
    if (moved) {
        // A move is already known, so the corners are stored without comparing.
        panelCorners[0] = bottomLeft;
        panelCorners[1] = topRight;
    } else if (WidgetDistanceSq(bottomLeft, panelCorners[0]) > 0.000001f ||
               WidgetDistanceSq(topRight, panelCorners[1]) > 0.000001f) {
        // Stored corners change only past the limit, so slow drift adds up instead of being lost.
        // With steps of 0.0005 from the stored place, the third reaches 0.0015, whose square
        // 0.00000225 exceeds 0.000001.
        moved = true;
        panelCorners[0] = bottomLeft;
        panelCorners[1] = topRight;
    }
    return moved || dirty;
}

void EGuiWidget::FinishGeometry(int frame) {
    // DetectMoved resets lastMatrixFrame to -1, so the matrix is set again after each check and at
    // most once per frame between checks.
    if (frame != lastMatrixFrame) {
        geometryMatrix.SetIdentity();
        lastMatrixFrame = frame;
    }
    geometry.ApplyTransform(geometryMatrix);
    moved = false;
    dirty = false;
}

// Returns whether the geometry changed, which includes quads that have just gone. Fading to 0
// returns true once, while clearing the old quads, and false after that.
bool EGuiWidget::UpdateGeometry(int frame) {
    const float a = ComputeFinalAlpha(frame);
    // Alpha takes part in the fill, so a change such as 1 to 0.5 needs new quads even if nothing
    // moved.
    if (visibleByAlpha && a != lastDrawnAlpha) {
        dirty = true;
    }
    lastDrawnAlpha = a;
    if (dirty) {
        if (visibleByAlpha && a > 0.001f) {
            // Noted before Clear, so that a fill producing no quads still reports the loss of the
            // old ones.
            const bool had = geometry.HasPositions();
            geometry.Clear();
            FillGeometry(geometry.vertices, geometry.uvs, geometry.colors);
            if (geometry.HasPositions()) {
                FinishGeometry(frame);
                return true;
            }
            dirty = false;
            return had;
        }
        const bool had = geometry.HasPositions();
        if (had) {
            geometry.Clear();
        }
        moved = false;
        dirty = false;
        return had;
    }
    // Moved but not dirty: the quads are kept and only the transform step runs again.
    if (moved && geometry.HasPositions()) {
        FinishGeometry(frame);
        return true;
    }
    moved = false;
    dirty = false;
    return false;
}

void EGuiWidget::FillDrawCall() {
    if (!drawCall) {
        CreateDrawCall();
    }
    // Tested again because CreateDrawCall may leave the pointer empty.
    if (drawCall) {
        drawCall->rebuild = true;
    }
    if (drawCall && IsVisible() && geometry.HasPositions()) {
        UpdateGeometry(1);
        // The depth set here is what GetDrawOrder later returns for this widget.
        drawCall->SetRenderOrder(widgetGroup.depth.value);
        drawCall->UpdateMesh(geometry);
    } else if (drawCall && IsVisible() && drawCall->triangleCount != 0) {
        // The quads are gone (a label emptied, say): the last ones must not be drawn on.
        drawCall->UpdateMesh();
    }
}

void EGuiWidget::RequestRefill() {
    if (drawCall) {
        drawCall->rebuild = true;
    } else if (IsVisible() && geometry.HasPositions()) {
        // Does nothing for a widget that already has its panel.
        JoinPanel();
    }
}

bool EGuiWidget::Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) {
    if (!IsVisible() || !drawCall) {
        return false;
    }
    // An emptied mesh keeps its vertex buffer until quads come again: nothing to draw.
    if (!drawCall->IsSpecial() && drawCall->triangleCount == 0) {
        return false;
    }
    if (!drawCall->IsSpecial()) {
        // The draw call may have changed its vertex buffer since the last draw, so the drawer
        // takes hold of the current one only when they differ.
        if (meshProperty.drawer.vertices.GetVertices() != drawCall->GetFormatted()) {
            meshProperty.drawer.vertices.Hold(drawCall->GetFormatted());
        }
        drawCall->UpdateClipConstants();
    } else {
        drawCall->BindForDraw(this, camera, links);
    }
    if (meshProperty.drawer.vertices.GetVertices() == nullptr) {
        return false;
    }
    return RigidMesh::Draw(camera, links);
}

int EGuiWidget::GetDrawOrder(int groupOrder) {
    // Without a draw call the widget falls back on its group's order.
    return drawCall ? drawCall->GetRenderOrder() : groupOrder;
}

void EGuiWidget::RefitCollider() {
    if (fitCollider && owner != nullptr && owner->GetInstance().enabled.value) {
        ResizeCollider(owner);
    }
}

}  // namespace Gui
}  // namespace Tovra
