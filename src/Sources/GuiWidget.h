#pragma once
// The rectangle that shows something: a size in whole units, a colour with alpha, a depth, an
// aspect rule and the centre pivot. It joins the nearest panel, which orders, clips and refreshes
// it once per GUI frame; subclasses fill its geometry with quads, which its own draw call turns
// into a mesh that the widget draws as a rigid mesh with its own material.
#include <cstdint>
#include <memory>
#include <vector>

#include "Sources/GuiDrawCall.h"
#include "Sources/GuiRect.h"
#include "Sources/GuiWidgetPropertyUI.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector2.h"
#include "foundation/Vector4.h"

namespace Tovra {
namespace Resource {
class MaterialFile;
class Texture;
}  // namespace Resource
namespace Gui {

class EGuiPanel;

class EGuiWidget : public EGuiRect {
public:
    static constexpr int kRecordVersion = 1;

    EGuiWidget();
    // Leaves the panel and lets go of the draw call.
    ~EGuiWidget() override;

    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    // The rect's record, then u16 1, fitCollider and cullOutside as bytes.
    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    void OnDisable() override;
    bool Draw(Scene::Camera* camera, Renderer::ShaderComponentLinkSet* links) override;
    bool IsVisible() override;
    // The draw call's order (the depth from the last fill): widgets sharing a container each keep
    // their own.
    int GetDrawOrder(int groupOrder) override;

    float GetAlpha() override { return widgetGroup.colors.value.a; }
    void SetAlpha(float alpha, bool force) override;
    float ComputeFinalAlpha(int frame) override;
    void Invalidate(bool includeChildren) override;
    void RefreshParent() override;
    void AttachToParent() override;
    void AttachToPanel() override;
    void AfterRectUpdate() override;
    void ApplyAnchors() override;
    std::vector<Math3D::Vector3> GetLocalCorners() override;
    std::vector<Math3D::Vector3> GetWorldCorners() override;
    void AddWorldCorners(Geometry::BoundingBox& box) override;
    bool HasPlainCorners() override { return true; }
    std::vector<Math3D::Vector3> GetSides(Scene::TransformGroup* reference) override;
    void SetRect(float x, float y, float width, float height) override;

    virtual void OnShapeChanged() {}
    // Left, bottom, right, top of the part the content covers.
    virtual Math3D::Vector4 GetDrawingRect();
    virtual int GetMinWidth() { return 2; }
    virtual int GetMinHeight() { return 2; }
    virtual Math3D::Vector4 GetBorder() { return Math3D::Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    virtual void SetBorder(const Math3D::Vector4& border) { (void)border; }
    virtual Math3D::Vector2 GetLocalSize();
    // The widget's quads; the widget itself has none.
    virtual void FillGeometry(std::vector<Math3D::Vector3>& positions, std::vector<Math3D::Vector2>& uvs,
                              std::vector<Math3D::Color>& colors) {
        (void)positions, (void)uvs, (void)colors;
    }
    // The material that orders widgets of equal depth; none here.
    virtual Component::ComponentBase* GetMaterial() { return nullptr; }
    virtual void SetMaterial(Component::ComponentBase* material) { (void)material; }
    // The texture the widget's quads sample; none here.
    virtual Resource::Texture* GetMainTexture() { return nullptr; }
    virtual const char* GetTexturePath() { return ""; }
    virtual void SetTexturePath(const char* path) { (void)path; }
    virtual int GetShader() { return 0; }
    virtual void SetShader(int value) { (void)value; }
    // Rounds the position and reduces the scale to its signs.
    virtual void SnapToPixels();

    Math3D::Color GetColor() const { return widgetGroup.colors.value; }
    // Unforced and unchanged: nothing; an alpha change re-marks the child rectangles too.
    void SetColor(const Math3D::Color& color, bool force);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    // One of the pivot values of GuiEnumTypes (the centre by default).
    void SetPivot(int16_t pivot);
    void SetDrawingRegion(const Math3D::Vector4& region);
    // Moves the edges by whole-unit deltas in the widget's own axes; sizes stay in
    // [max(2, minimum), 100000].
    void AdjustEdges(float left, float bottom, float right, float top);

    // The panel protocol, once per GUI frame.
    bool DetectMoved();
    bool UpdateGeometry(int frame);
    void FillDrawCall();
    // Joins the nearest panel when it has none; the panel found, or null.
    EGuiPanel* JoinPanel();
    void CreateDrawCall();
    // Sets the draw call's rebuild mark, or joins a panel when there is something to draw.
    void RequestRefill();
    // The colour's alpha times the parent rectangle's final alpha.
    float ChainAlpha(int frame);
    // Leaves the panel and forgets panel and draw call.
    void LeavePanel();
    // Called by a panel that is going away: forget it without touching it.
    void ForgetPanel();

    EGuiPanel* GetPanel() const { return panel; }
    EGuiDrawCall* GetDrawCall() const { return drawCall.get(); }
    EGuiGeometry& GetGeometry() { return geometry; }
    EGuiWidgetPropertyUI& GetWidgetGroup() { return widgetGroup; }
    int GetWidth() const { return widgetGroup.width.value; }
    int GetHeight() const { return widgetGroup.height.value; }
    int GetDepth() const { return widgetGroup.depth.value; }
    // The widget's own material, which its draw call sets up.
    Resource::MaterialFile& GetOwnMaterial();

    static bool IsKindOfClass(BasicType::InternString className);
    static BasicType::InternString ClassName();

    bool fitCollider = false;
    bool cullOutside = false;
    int32_t aspectRatio = 1;
    Math3D::Vector4 drawingRegion{0.0f, 0.0f, 1.0f, 1.0f};
    Math3D::Matrix geometryMatrix;
    bool visibleByAlpha = true;
    bool insideClip = true;
    bool anchorInFront = true;
    bool moved = false;
    float lastDrawnAlpha = 0.0f;
    int32_t lastMatrixFrame = -1;
    int32_t lastAlphaFrame = -1;
    Math3D::Vector3 panelCorners[2];
    // What panelCorners were last worked out under: unchanged, they would come out the same.
    uint64_t panelCornersStamp = 0;
    const EGuiPanel* panelCornersPanel = nullptr;
    uint64_t panelCornersPanelRevision = 0;
    // Whether the objects above it were checked for a layer the GUI's camera leaves out.
    bool layerChecked = false;

protected:
    // Local rectangle x0, y0, x1, y1 from size and pivot.
    void LocalRect(float& x0, float& y0, float& x1, float& y1) const;
    Math3D::Vector2 PivotFactors() const;
    // The main group of the parent container: the frame that anchors are measured in.
    Scene::TransformGroup* AnchorReference();
    // Moves the absolute offsets of the anchored sides to the given edges.
    void FollowEdges(float left, float bottom, float right, float top);
    void RefitCollider();
    void FinishGeometry(int frame);

    EGuiPanel* panel = nullptr;
    EGuiGeometry geometry;
    // Owned: released when the widget forgets it, so re-attaching costs no memory.
    std::unique_ptr<EGuiDrawCall> drawCall;
    EGuiWidgetPropertyUI widgetGroup;

private:
    static bool OnSizeChanged(void* context, Component::TypeBase* value);
    static bool OnDepthChanged(void* context, Component::TypeBase* value);
    static bool OnColorsChanged(void* context, Component::TypeBase* value);
};

}  // namespace Gui
}  // namespace Tovra
