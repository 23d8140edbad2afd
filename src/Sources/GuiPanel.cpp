/*
 * Keeps the enabled panels in one list sorted by depth and refreshes them together once per GUI
 * frame. The first panel whose late update runs in a frame does the work for the whole list: clip
 * bounds, layer and widgets for each panel, then a second pass for the draw regions. Widgets join
 * and leave through their panel, which keeps them in drawing order and decides whether they are
 * visible by alpha and by the clip rectangles up the parent chain. Frame stamps stop repeated
 * work, and setting a stamp to -1 makes the next request compute again. Joins that come after the
 * frame's update are noted so that a second update can pick them up.
 */
#include "Sources/GuiPanel.h"
#include "Sources/GuiScrollView.h"

#include <algorithm>
#include <cmath>

#include "Component/ArchiveFields.h"
#include "Component/Container.h"
#include "Scene/Camera.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiDefaultGui.h"
#include "Sources/GuiGlobals.h"
#include "Sources/GuiLayerNotice.h"
#include "Sources/GuiWidget.h"
#include "foundation/Archive.h"
#include "foundation/EngineNames.h"

namespace Tovra {
namespace Gui {

using BasicType::InternString;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

std::vector<EGuiPanel*>& PanelList() {
    static std::vector<EGuiPanel*> list;
    return list;
}

// Shared by all panels: the GUI frame of the last full update, or -1 when none counts, which lets
// the next call run.
int32_t lastAllPanelFrame = -1;
// The GUI frame in which a widget or panel joined after that frame's update of all panels.
int32_t lateJoinFrame = -1;

// Does nothing while this frame's update is still to come, since that update will meet the
// newcomer anyway. Only a join after it is recorded, for UpdateLateJoiners to act on.
void NoteJoin() {
    if (lastAllPanelFrame == EGuiGlobals::GetFrame()) {
        lateJoinFrame = lastAllPanelFrame;
    }
}

// An order label longer than this is not a label: the record is damaged.
constexpr int32_t kMaxOrderLabel = 1 << 20;

int ContainerLayer(Component::Container* container) {
    return container ? container->GetInstance().layer.value : 0;
}

// The widget order: depth, then a widget with material before one without, then the material id.
bool WidgetBefore(EGuiWidget* a, EGuiWidget* b) {
    if (a->GetDepth() != b->GetDepth()) {
        return a->GetDepth() < b->GetDepth();
    }
    Component::ComponentBase* ma = a->GetMaterial();
    Component::ComponentBase* mb = b->GetMaterial();
    // Covers two widgets without material as well. Neither goes before the other, so the stable
    // sort keeps the order in which they joined.
    if (ma == mb) {
        return false;
    }
    if (ma == nullptr || mb == nullptr) {
        return ma != nullptr;
    }
    // Both materials exist and differ here. Sorting by id puts widgets of equal depth that share a
    // material next to each other.
    return ma->GetId() < mb->GetId();
}

}  // namespace

EGuiPanel::EGuiPanel() {
    AddPropertyGroup(&panelGroup);
    // Each handler is registered with this panel as its context, which is also the key the
    // destructor uses to remove it.
    panelGroup.panelAlpha.changed.Add(this, &OnAlphaChanged);
    panelGroup.panelDepth.changed.Add(this, &OnShapeChanged);
    panelGroup.clipRange.changed.Add(this, &OnShapeChanged);
    panelGroup.clipSoftness.changed.Add(this, &OnShapeChanged);
}

EGuiPanel::~EGuiPanel() {
    // The handlers go first, so a property change during the teardown below cannot call back into
    // a half-destroyed panel.
    panelGroup.panelAlpha.changed.Remove(this);
    panelGroup.panelDepth.changed.Remove(this);
    panelGroup.clipRange.changed.Remove(this);
    panelGroup.clipSoftness.changed.Remove(this);
    Unregister();
    widgets.clear();
    // A widget that still points here would read freed memory at its next clip test or leave.
    std::vector<EGuiWidget*> told;
    // Swapped into a local list, so a widget that leaves the panel while it is being told cannot
    // change the list being walked. The member list is used because it still holds widgets after
    // OnDisable has emptied the drawing list.
    told.swap(members);
    for (EGuiWidget* widget : told) {
        if (widget->GetPanel() == this) {
            widget->ForgetPanel();
        }
    }
    // Panels below forget this one as their parent.
    for (EGuiPanel* other : PanelList()) {
        if (other->parentPanel == this) {
            other->parentPanel = nullptr;
        }
    }
}

InternString EGuiPanel::GetClassName() const {
    return EngineNames::EGuiPanel;
}

bool EGuiPanel::IsKindOf(InternString className) const {
    return className == EngineNames::EGuiPanel || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOf(className);
}

bool EGuiPanel::IsKindOfClass(InternString className) {
    return className == EngineNames::EGuiPanel || className == EngineNames::EGuiBaseObject ||
           className == EngineNames::RigidMesh || Scene::DrawableComponent::IsKindOfClass(className);
}

Component::ComponentBase* EGuiPanel::Create() {
    return new EGuiPanel;
}

// Writes the base record, the version, six floats (clip range, then clip offset), the label's
// length and bytes, and the render order. Load reads in the same order, so a change to the layout
// needs a new version number.
bool EGuiPanel::Save(FileIO::Archive& ar) {
    if (!EGuiRect::Save(ar)) {
        return false;
    }
    Component::ArchiveFields::WriteU16(ar, kRecordVersion);
    const Vector4& range = panelGroup.clipRange.value;
    const float values[6] = {range.x, range.y, range.z, range.w, clipOffset.x, clipOffset.y};
    Component::ArchiveFields::WriteBytes(ar, values, sizeof(values));
    Component::ArchiveFields::WriteI32(ar, static_cast<int32_t>(orderLabel.size()));
    if (!orderLabel.empty()) {
        Component::ArchiveFields::WriteBytes(ar, orderLabel.data(), static_cast<int>(orderLabel.size()));
    }
    Component::ArchiveFields::WriteI32(ar, renderOrder);
    return true;
}

bool EGuiPanel::Load(FileIO::Archive& ar) {
    if (!EGuiRect::Load(ar)) {
        return false;
    }
    uint16_t version = 0;
    if (!Component::ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 416, "Sources\\EGuiPanel")) {
        return false;
    }
    // A version 0 record ends here, so the clip range, offset, label and order keep the values
    // they had.
    if (version == 0) {
        return true;
    }
    float values[6] = {};
    int32_t length = 0;
    if (!Component::ArchiveFields::ReadBytes(ar, values, sizeof(values)) ||
        !Component::ArchiveFields::ReadI32(ar, length) || length < 0 || length > kMaxOrderLabel) {
        return false;
    }
    // Read in pieces: a damaged length costs no more memory than the bytes that are really there.
    std::string label;
    char piece[256];
    for (int32_t left = length; left > 0;) {
        // A label of 600 bytes is read as 256, 256 and 88.
        const int count = std::min<int32_t>(left, static_cast<int32_t>(sizeof(piece)));
        if (!Component::ArchiveFields::ReadBytes(ar, piece, count)) {
            return false;
        }
        label.append(piece, static_cast<size_t>(count));
        left -= count;
    }
    int32_t order = 0;
    if (!Component::ArchiveFields::ReadI32(ar, order)) {
        return false;
    }
    // The fields are assigned only after every read has succeeded, so a damaged record leaves them
    // as they were, although the base part has already been loaded by then.
    panelGroup.clipRange.value = Vector4(values[0], values[1], values[2], values[3]);
    clipOffset = Vector2(values[4], values[5]);
    orderLabel = std::move(label);
    renderOrder = order;
    return true;
}

bool EGuiPanel::OnAlphaChanged(void* context, Component::TypeBase*) {
    auto* self = static_cast<EGuiPanel*>(context);
    self->SetAlpha(self->panelGroup.panelAlpha.value, false);
    self->AttachToParent();
    return true;
}

bool EGuiPanel::OnShapeChanged(void* context, Component::TypeBase*) {
    static_cast<EGuiPanel*>(context)->AttachToParent();
    return true;
}

const std::vector<EGuiPanel*>& EGuiPanel::ActivePanels() {
    return PanelList();
}

int32_t EGuiPanel::LastUpdateFrame() {
    return lastAllPanelFrame;
}

bool EGuiPanel::CompareDepthThenId(const EGuiPanel* a, const EGuiPanel* b) {
    if (a == b) {
        // A sort needs an element never to come before itself; the id below settles equal depths,
        // so the order does not depend on when panels joined.
        return false;
    }
    if (a->panelGroup.panelDepth.value != b->panelGroup.panelDepth.value) {
        return a->panelGroup.panelDepth.value < b->panelGroup.panelDepth.value;
    }
    return a->GetId() < b->GetId();
}

bool EGuiPanel::IsRegistered() const {
    const std::vector<EGuiPanel*>& list = PanelList();
    return std::find(list.begin(), list.end(), this) != list.end();
}

void EGuiPanel::ResetStamps() {
    clipFrame = -1;
    alphaFrame = -1;
}

void EGuiPanel::Unregister() {
    std::vector<EGuiPanel*>& list = PanelList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // With no panel left, the frame stamp is dropped, so a panel that registers later in the same
    // frame still gets a full update in it.
    if (list.empty()) {
        lastAllPanelFrame = -1;
    }
}

void EGuiPanel::Awake() {
    started = false;
    // Forgets the cached group so that the next line looks it up afresh.
    mainGroup = nullptr;
    GetMainGroup();
}

void EGuiPanel::AttachToParent() {
    // A listed panel is left as it is, which keeps it in the list once; repeating the steps below
    // takes an Unregister first.
    if (IsRegistered()) {
        return;
    }
    EGuiRect::AttachToParent();
    // The search starts at the owner's parent, since starting at the owner would find this panel
    // itself.
    parentPanel = FindPanelInHierarchy(owner ? owner->GetParentContainer() : nullptr);
    ResetStamps();
    std::vector<EGuiPanel*>& list = PanelList();
    list.push_back(this);
    std::sort(list.begin(), list.end(), &CompareDepthThenId);
    NoteJoin();
}

void EGuiPanel::AttachToPanel() {
    cachedLayer = ContainerLayer(owner);
}

void EGuiPanel::OnEnable() {
    EGuiBaseObject::OnEnable();
    ResetStamps();
    cachedLayer = ContainerLayer(owner);
    // Dropping this stamp and, in the on-enable mode, marking the anchors as unresolved makes
    // UpdateDrawCallRegion resolve them in the next full update.
    lastAnchorFrame = -1;
    if (group.updateAnchors.value == AnchorUpdateOnEnable) {
        anchorsPending = true;
        anchorsResolved = false;
    }
    // Before the panel has started, enabling it does not put it in the list; Awake clears the
    // flag.
    if (started) {
        AttachToParent();
    }
}

void EGuiPanel::OnDisable() {
    // The widgets are not told: they keep this panel until they leave it themselves.
    widgets.clear();
    // Leaving the list also takes the panel out of later full updates. Its members stay recorded,
    // so the destructor can still reach them.
    Unregister();
    ResetStamps();
    EGuiRect::OnDisable();
}

void EGuiPanel::LateUpdate() {
    // Every enabled panel may call this; the frame test inside lets only the first call of a frame
    // through.
    UpdateAllPanels();
}

void EGuiPanel::RefreshParent() {
    EGuiRect::RefreshParent();
    parentPanel = FindPanelInHierarchy(owner ? owner->GetParentContainer() : nullptr);
}

void EGuiPanel::AddWidget(EGuiWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    widgetsAdded = true;
    NoteJoin();
    // A first widget needs no sorting, so the flag is taken before the widget is added.
    const bool sortNeeded = !widgets.empty();
    widgets.push_back(widget);
    if (std::find(members.begin(), members.end(), widget) == members.end()) {
        members.push_back(widget);
    }
    if (sortNeeded) {
        // Widgets that compare equal stay in the order they joined.
        std::stable_sort(widgets.begin(), widgets.end(), &WidgetBefore);
    }
}

void EGuiPanel::RemoveWidget(EGuiWidget* widget) {
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
    members.erase(std::remove(members.begin(), members.end(), widget), members.end());
}

void EGuiPanel::UpdateAllPanels() {
    const int32_t frame = EGuiGlobals::GetFrame();
    if (frame == lastAllPanelFrame) {
        return;
    }
    // Stamped before the work, so a nested call returns at once and a widget that joins during the
    // loop counts as late.
    lastAllPanelFrame = frame;
    // A copy: a widget's refresh may not change the list, but a copy costs little and is safe.
    const std::vector<EGuiPanel*> panels = PanelList();
    for (EGuiPanel* panel : panels) {
        // Makes UpdateClipBounds ignore its frame stamp and UpdateWidgets test each enabled widget
        // of this panel, moved or not.
        panel->force = true;
        panel->UpdateClipBounds();
        panel->UpdateLayer();
        panel->UpdateWidgets();
        // The flag gathers the joins since the last update, so the scroll view refreshes its bars
        // once and not for every widget added.
        if (panel->widgetsAdded) {
            panel->widgetsAdded = false;
            if (EGuiScrollView* view = FindScrollView(panel->owner)) {
                view->RefreshBars(true);
            }
        }
        panel->force = false;
    }
    // A second pass, so the draw regions are computed only after every panel has refreshed its
    // bounds, layer and widgets.
    for (EGuiPanel* panel : panels) {
        panel->UpdateDrawCallRegion();
    }
}

void EGuiPanel::UpdateLateJoiners() {
    const int32_t frame = EGuiGlobals::GetFrame();
    if (lateJoinFrame != frame || lastAllPanelFrame != frame) {
        return;
    }
    // Both stamps are cleared: the first so that this join is handled once, the second because
    // UpdateAllPanels would otherwise return at once for a frame it has already done.
    lateJoinFrame = -1;
    lastAllPanelFrame = -1;
    UpdateAllPanels();
}

void EGuiPanel::UpdateClipBounds() {
    const int32_t frame = EGuiGlobals::GetFrame();
    if (!force && clipFrame == frame) {
        return;
    }
    clipFrame = frame;
    if (Scene::TransformGroup* own = GetMainGroup()) {
        // The revision rises only when the matrix really differs, so a holder of an older number
        // can tell that the panel has moved.
        if (worldToLocal != own->inverseWorldMatrix) {
            worldToLocal = own->inverseWorldMatrix;
            ++worldToLocalRevision;
        }
    }
    const Vector4& range = panelGroup.clipRange.value;
    float w = range.z;
    float h = range.w;
    if (panelGroup.clipType.value == ClipNone) {
        Scene::Camera* view = EGuiGlobals::GetMainView();
        w = view ? static_cast<float>(view->viewportWidth) : 0.0f;
        h = view ? static_cast<float>(view->viewportHeight) : 0.0f;
    }
    const float cx = range.x + clipOffset.x;
    const float cy = range.y + clipOffset.y;
    // Stored as left, bottom, right and top in the panel's local space. A range of (10, 20, 200,
    // 100) with an offset of (0, -5) has its centre at (10, 15) and gives (-90, -35, 110, 65).
    clipBounds = Vector4(cx - w * 0.5f, cy - h * 0.5f, cx + w * 0.5f, cy + h * 0.5f);
}

void EGuiPanel::UpdateLayer() {
    const int layer = ContainerLayer(owner);
    if (layer != cachedLayer) {
        cachedLayer = layer;
        for (EGuiWidget* widget : widgets) {
            // Only widgets whose parent rectangle is the panel itself take over its layer; those
            // parented to another rectangle keep their own.
            if (widget->GetParentRect() == this && widget->owner != nullptr) {
                widget->owner->GetInstance().layer.value = layer;
            }
        }
        // Another layer may have another camera.
        ResolveAnchors();
    }
}

bool EGuiPanel::IsClipping() const {
    const int type = panelGroup.clipType.value;
    return type == ClipSoft || type == ClipTextureMask;
}

bool EGuiPanel::HasClippingInChain() {
    int steps = 0;
    // Starts with the panel itself, so its own clipping counts too. The step limit ends the walk
    // even if the parent links form a loop.
    for (EGuiPanel* p = this; p != nullptr && steps < 100000; p = p->parentPanel, ++steps) {
        if (p->IsClipping()) {
            return true;
        }
    }
    return false;
}

void EGuiPanel::UpdateWidgets() {
    int clipping = 0;
    int steps = 0;
    for (EGuiPanel* p = this; p != nullptr && steps < 100000; p = p->parentPanel, ++steps) {
        clipping += p->IsClipping() ? 1 : 0;
    }
    const int32_t frame = EGuiGlobals::GetFrame();
    // Indexes the list and reads its size again on each turn, so a list that grows during a
    // refresh leaves no stale iterator behind.
    for (size_t i = 0; i < widgets.size(); ++i) {
        EGuiWidget* widget = widgets[i];
        if (widget->GetPanel() != this || !widget->IsEnabled()) {
            continue;
        }
        if (widget->DetectMoved() || changed || force) {
            const bool visible = widget->ChainAlpha(frame) > 0.001f;
            // With no clipping panel in the chain and no culling asked for, the widget counts as
            // inside without its corners being computed.
            const bool inside = (clipping == 0 && !widget->cullOutside) ? true : IsWidgetVisible(widget);
            // The widget is marked dirty only when one of the two answers flips, so a widget that
            // stays hidden or stays visible is not rebuilt for this reason.
            if (visible != widget->visibleByAlpha || inside != widget->insideClip) {
                widget->dirty = true;
                widget->visibleByAlpha = visible;
                widget->insideClip = inside;
            }
        }
        SayOnceIfHiddenByLayer(*widget);
        if (widget->UpdateGeometry(frame)) {
            widget->FillDrawCall();
        }
    }
    // Cleared after the loop, because every widget in the list has to see the flag.
    changed = false;
}

bool EGuiPanel::IsWidgetVisible(EGuiWidget* widget) {
    std::vector<Vector3> corners;
    int steps = 0;
    for (EGuiPanel* p = this; p != nullptr && steps < 100000; p = p->parentPanel, ++steps) {
        // A panel that does not clip is passed over, unless the widget asks for culling; then the
        // bounds of each panel in the chain are tested.
        if (!p->IsClipping() && !widget->cullOutside) {
            continue;
        }
        // The corners are fetched at the first panel that needs them and reused for the rest of
        // the chain.
        if (corners.empty()) {
            corners = widget->GetWorldCorners();
        }
        if (!p->IsRectVisible(corners[0], corners[1], corners[2], corners[3])) {
            return false;
        }
    }
    return true;
}

bool EGuiPanel::IsRectVisible(const Vector3& c0, const Vector3& c1, const Vector3& c2, const Vector3& c3) {
    // Called from here too because a parent's bounds may be older than this frame; the frame stamp
    // makes repeated calls cheap.
    UpdateClipBounds();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    const Vector3 corners[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i) {
        Vector3 p;
        Math3D::TransformCoord(p, corners[i], worldToLocal);
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // Compares the box around the four local corners with the clip bounds, so a rotated widget can
    // pass although none of it shows. Touching counts as visible: with a right bound of 110, a
    // left edge at 110 passes and one at 111 does not.
    return !(maxX < clipBounds.x || maxY < clipBounds.y || minX > clipBounds.z || minY > clipBounds.w);
}

void EGuiPanel::UpdateDrawCallRegion() {
    if (!anchorsResolved) {
        ResolveAnchors();
    }
    Vector4 region(0.0f, 0.0f, 0.0f, 0.0f);
    if (panelGroup.clipType.value != ClipNone) {
        region = GetFinalClipRegion();
        // The draw region holds a centre and half sizes, so a clip size of 200 by 100 becomes 100
        // by 50.
        region.z *= 0.5f;
        region.w *= 0.5f;
    }
    Scene::Camera* view = EGuiGlobals::GetMainView();
    // Zero means that no size was given, either without clipping or with an empty range. Half the
    // viewport then stands in, 960 for a width of 1920, or 0.5 without a main view.
    if (region.z == 0.0f) {
        region.z = view ? view->viewportWidth * 0.5f : 0.5f;
    }
    if (region.w == 0.0f) {
        region.w = view ? view->viewportHeight * 0.5f : 0.5f;
    }
    drawCallRegion = region;
}

void EGuiPanel::SetAlpha(float alpha, bool forced) {
    // Limits the value to 0.01 to 1, so 0 is stored as 0.01 and 1.5 as 1.
    const float value = std::max(std::min(alpha, 1.0f), 0.01f);
    if (!forced && panelGroup.panelAlpha.value == value) {
        return;
    }
    const bool wasVisible = panelGroup.panelAlpha.value > 0.001f;
    alphaFrame = -1;
    changed = true;
    panelGroup.panelAlpha.value = value;
    // Walks a copy, so a widget that joins or leaves while it refills its draw call does not
    // disturb the loop.
    const std::vector<EGuiWidget*> current = widgets;
    for (EGuiWidget* widget : current) {
        widget->FillDrawCall();
    }
    Invalidate(!wasVisible && value > 0.001f);
}

float EGuiPanel::ComputeFinalAlpha(int frame) {
    if (frame == alphaFrame) {
        return finalAlpha;
    }
    // Stamped before the parent is asked, so a request that comes back here in the same frame gets
    // the stored value and does not recurse. A panel at 0.5 below a parent at 0.8 ends with 0.4.
    alphaFrame = frame;
    if (!parentResolved) {
        EGuiRect::RefreshParent();
        parentResolved = true;
    }
    float alpha = panelGroup.panelAlpha.value;
    if (parentRect != nullptr) {
        alpha *= parentRect->ComputeFinalAlpha(frame);
    }
    finalAlpha = alpha;
    return finalAlpha;
}

void EGuiPanel::Invalidate(bool deep) {
    alphaFrame = -1;
    dirty = true;
    // Only a deep call passes the change on to the child rectangles, and from there it stays deep.
    if (deep) {
        for (EGuiRect* child : childRects) {
            child->Invalidate(true);
        }
    }
}

void EGuiPanel::SetClipRegion(const Vector4& region) {
    const Vector4& r = panelGroup.clipRange.value;
    // All four differences must be within 0.001 for the call to be dropped, so rounding noise does
    // not set off a scroll view update.
    if (std::fabs(r.x - region.x) <= 0.001f && std::fabs(r.y - region.y) <= 0.001f &&
        std::fabs(r.z - region.z) <= 0.001f && std::fabs(r.w - region.w) <= 0.001f) {
        return;
    }
    changed = true;
    panelGroup.clipRange.value = region;
    // The bounds computed for this frame no longer fit, so the next visibility test has to compute
    // them again.
    clipFrame = -1;
    if (EGuiScrollView* view = FindScrollView(owner)) {
        view->OnClipRegionChanged();
    }
}

Vector4 EGuiPanel::GetFinalClipRegion() {
    if (panelGroup.clipType.value != ClipNone) {
        const Vector4& r = panelGroup.clipRange.value;
        // Only the centre moves with the offset; the size, in z and w, stays full here and is
        // halved by UpdateDrawCallRegion.
        return Vector4(r.x + clipOffset.x, r.y + clipOffset.y, r.z, r.w);
    }
    Scene::Camera* view = EGuiGlobals::GetMainView();
    return Vector4(0.0f, 0.0f, view ? static_cast<float>(view->viewportWidth) : 0.0f,
                   view ? static_cast<float>(view->viewportHeight) : 0.0f);
}

void EGuiPanel::SetClipOffset(const Vector2& offset) {
    if (std::fabs(offset.x - clipOffset.x) <= 0.001f && std::fabs(offset.y - clipOffset.y) <= 0.001f) {
        return;
    }
    clipOffset = offset;
    InvalidateClipping();
}

void EGuiPanel::InvalidateClipping() {
    changed = true;
    clipFrame = -1;
    // Goes down through the listed panels below this one, because their widgets are tested against
    // this panel's bounds as well.
    for (EGuiPanel* other : PanelList()) {
        if (other != this && other->parentPanel == this) {
            other->InvalidateClipping();
        }
    }
}

EGuiPanel* EGuiPanel::FindPanelInContainer(Component::Container* container) {
    return GetComponent<EGuiPanel>(container);
}

EGuiPanel* EGuiPanel::FindPanelInHierarchy(Component::Container* container) {
    // The given container is searched first, then its parents, so the nearest panel wins.
    for (Component::Container* c = container; c != nullptr; c = c->GetParentContainer()) {
        if (EGuiPanel* found = FindPanelInContainer(c)) {
            return found;
        }
    }
    return nullptr;
}

EGuiPanel* EGuiPanel::FindPanelFor(Component::Container* container) {
    if (EGuiPanel* found = FindPanelInHierarchy(container)) {
        return found;
    }
    // Without a panel above, the default GUI supplies one, asked with the topmost container below
    // the scene root.
    Component::Container* top = container;
    // Stops one level below the root: for root, A, B and a start at B, the result is A. A start at
    // the root stays there, and null is passed on as null.
    while (top != nullptr && top->GetParentContainer() != nullptr &&
           top->GetParentContainer()->GetParentContainer() != nullptr) {
        top = top->GetParentContainer();
    }
    return CreateDefaultGui(top);
}

EGuiScrollView* EGuiPanel::FindScrollView(Component::Container* container) {
    return GetComponent<EGuiScrollView>(container);
}

}  // namespace Gui
}  // namespace Tovra
