#pragma once
// A rectangle that gathers the widgets below it: keeps them sorted by depth and material, gives
// them a shared alpha, optionally clips them to a rectangle with soft edges, and once per GUI frame
// brings every widget's transform, visibility, clip state and draw call up to date. All active
// panels sit in one list ordered by PanelDepth; the first one animated in a frame updates them all.
#include <cstdint>
#include <string>
#include <vector>

#include "Geometry/BoundingBox.h"
#include "Sources/GuiPanelPropertyUI.h"
#include "Sources/GuiRect.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector2.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Gui {

class EGuiScrollView;
class EGuiWidget;

class EGuiPanel : public EGuiRect {
public:
    static constexpr int kRecordVersion = 1;

    EGuiPanel();
    // Leaves the active list; every widget still pointing here forgets panel and draw call.
    ~EGuiPanel() override;

    // The rect's record, then u16 1, ClipRange, the clip offset, the order label (i32 length and
    // bytes) and the render order.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    void OnEnable() override;
    void OnDisable() override;
    // The outline; false.
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    void Awake() override;
    void LateUpdate() override;
    float GetAlpha() override { return panelGroup.panelAlpha.value; }
    void SetAlpha(float alpha, bool force) override;
    float ComputeFinalAlpha(int frame) override;
    void Invalidate(bool deep) override;
    void RefreshParent() override;
    void AttachToParent() override;
    void AttachToPanel() override;
    bool AcceptsAnchors() override;
    void ApplyAnchors() override;
    std::vector<Math3D::Vector3> GetLocalCorners() override;
    std::vector<Math3D::Vector3> GetWorldCorners() override;
    std::vector<Math3D::Vector3> GetSides(Scene::TransformGroup* reference) override;
    void SetRect(float x, float y, float width, float height) override;
    // How far content spanning the bounds must move to lie inside the clip region.
    virtual Math3D::Vector3 ComputeConstrainOffset(float minX, float minY, float maxX, float maxY);

    void AddWidget(EGuiWidget* widget);
    void RemoveWidget(EGuiWidget* widget);
    // Once per GUI frame: every panel's clip bounds, layer and widgets, then their regions.
    static void UpdateAllPanels();
    // After the World's update: when widgets or panels joined after this frame's update of all
    // panels (started by objects animated after the first panel, as a loaded scene's GUI is), that
    // update runs once more, so that the frame draws them; else nothing.
    static void UpdateLateJoiners();
    void UpdateClipBounds();
    void UpdateLayer();
    void UpdateWidgets();
    void UpdateDrawCallRegion();
    // True unless the corners lie wholly outside the clip bounds; touching counts as inside.
    bool IsRectVisible(const Math3D::Vector3& c0, const Math3D::Vector3& c1, const Math3D::Vector3& c2,
                       const Math3D::Vector3& c3);
    bool IsWidgetVisible(EGuiWidget* widget);
    bool HasClippingInChain();
    bool IsClipping() const;
    void SetClipRegion(const Math3D::Vector4& region);
    Math3D::Vector4 GetFinalClipRegion();
    void SetClipOffset(const Math3D::Vector2& offset);
    void InvalidateClipping();
    // Moves the group so that the bounds lie inside the clip region; false when nothing moved.
    bool ConstrainTarget(Scene::TransformGroup* target, Geometry::BoundingBox& bounds);
    bool ConstrainTarget(Scene::TransformGroup* target);
    // Outlines of one colour through the drawing camera (see GuiOutline.h).
    void DrawCentredOutline(Scene::Camera* camera, const Math3D::Vector2& centre, const Math3D::Vector2& half,
                            const Math3D::Color& colour);

    static bool IsKindOfClass(BasicType::InternString className);
    static Component::ComponentBase* Create();
    static EGuiPanel* FindPanelInContainer(Component::Container* container);
    static EGuiPanel* FindPanelInHierarchy(Component::Container* container);
    // The nearest panel; without one the default GUI's (built when there is none).
    static EGuiPanel* FindPanelFor(Component::Container* container);
    // The container's scroll view, if any.
    static EGuiScrollView* FindScrollView(Component::Container* container);
    static const std::vector<EGuiPanel*>& ActivePanels();
    // A panel before another: smaller PanelDepth, then smaller component id.
    static bool CompareDepthThenId(const EGuiPanel* a, const EGuiPanel* b);
    // The GUI frame of the last all-panel update; -1 when the list emptied.
    static int32_t LastUpdateFrame();

    const std::vector<EGuiWidget*>& GetWidgets() const { return widgets; }
    EGUIPanelPropertyUI& GetPanelGroup() { return panelGroup; }
    EGuiPanel* GetParentPanel() const { return parentPanel; }
    int GetClipType() const { return panelGroup.clipType.value; }
    const Math3D::Vector4& GetDrawCallRegion() const { return drawCallRegion; }
    const Math3D::Vector4& GetClipBounds() const { return clipBounds; }
    const Math3D::Matrix& GetWorldToLocal() const { return worldToLocal; }
    // Changes whenever GetWorldToLocal does.
    uint64_t GetWorldToLocalRevision() const { return worldToLocalRevision; }
    bool IsRegistered() const;

    Math3D::Vector2 clipOffset{0.0f, 0.0f};
    int32_t renderOrder = 0;
    std::string orderLabel;
    bool changed = false;
    bool widgetsAdded = false;
    bool force = false;

private:
    void ResetStamps();
    void Unregister();
    static bool OnAlphaChanged(void* context, Component::TypeBase* value);
    static bool OnShapeChanged(void* context, Component::TypeBase* value);

    Math3D::Matrix worldToLocal;
    uint64_t worldToLocalRevision = 0;
    Math3D::Vector4 clipBounds{0.0f, 0.0f, 0.0f, 0.0f};
    Math3D::Vector4 drawCallRegion{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<EGuiWidget*> widgets;
    // Every widget that joined and has not left: unlike widgets, kept while the panel is disabled,
    // so that the panel's destruction can tell each of them.
    std::vector<EGuiWidget*> members;
    EGuiPanel* parentPanel = nullptr;
    int32_t clipFrame = -1;
    int32_t alphaFrame = 0;
    int32_t cachedLayer = -1;
    EGUIPanelPropertyUI panelGroup;
};

// The bounds of everything drawn under the content's container in the space of relativeTo; the
// box at the origin when either is null or nothing is drawn.
Geometry::BoundingBox CalculateRelativeBounds(Scene::TransformGroup* relativeTo,
                                              Component::ContainerComponent* content);
Geometry::BoundingBox CalculateRelativeBounds(Scene::TransformGroup* group);

}  // namespace Gui
}  // namespace Tovra
