// Draw calls: the quad index lists and their cache, meshes built only from whole quads, the clip
// constants the GuiDefault program reads (also under a scaled parent), the material a new draw call
// sets up, the draw order across panels and among widgets sharing a container, and a widget's one
// live draw call however often it re-attaches; quads of an unchanged count rewritten in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Object/ObjectGpuFixture.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/RawMesh.h"
#include "Scene/Camera.h"
#include "Scene/DrawStructure.h"
#include "Scene/TransformGroup.h"
#include "Sources/GuiDragScrollView.h"
#include "Sources/GuiDrawCall.h"
#include "Sources/GuiWidgetTestSupport.h"
#include "render/VertexBuffer.h"
#include "Resource/VerticesFormatted.h"

using namespace Tovra;
using Gui::EGuiDrawCall;
using GuiWidgetTest::QuadWidget;
using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

class GuiDrawCallTest : public ObjectTest::ObjectGpuTest {
protected:
    void SetUp() override {
        ObjectGpuTest::SetUp();
        EGuiDrawCall::InitQuadIndexCache();
        gui = std::make_unique<GuiWidgetTest::GuiWidgetScene>();
    }
    void TearDown() override {
        gui.reset();
        ObjectGpuTest::TearDown();
    }
    static bool SameColor(const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
               std::fabs(a.a - b.a) < 1e-6f;
    }
    // A widget with one quad in a panel of the given clipping type: the first frame starts it
    // (the panel updated before it joined), the second fills its draw call.
    QuadWidget* StartedWidget(int clipType, Gui::EGuiPanel** panelOut = nullptr) {
        Gui::EGuiPanel* panel = gui->AddPanel(nullptr, clipType);
        QuadWidget* widget = gui->AddWidget(panel->owner, 40, 20);
        gui->Frame();
        gui->Frame();
        if (panelOut != nullptr) {
            *panelOut = panel;
        }
        return widget;
    }

    std::unique_ptr<GuiWidgetTest::GuiWidgetScene> gui;
};

TEST_F(GuiDrawCallTest, QuadIndicesAndTheirCache) {
    EXPECT_EQ(EGuiDrawCall::GetQuadIndices(4, 6), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(EGuiDrawCall::GetQuadIndices(8, 12),
              (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    // Ten empty entries at start; from the second build on they leave one by one.
    ASSERT_EQ(EGuiDrawCall::GetQuadIndexCache().size(), 11u);
    EXPECT_TRUE(EGuiDrawCall::GetQuadIndexCache()[8].empty());
    EXPECT_FALSE(EGuiDrawCall::GetQuadIndexCache()[9].empty());
    // One vertex count shares its entry.
    EGuiDrawCall::GetQuadIndices(4, 6);
    EXPECT_EQ(EGuiDrawCall::GetQuadIndexCache().back().size(), 12u);

    EGuiDrawCall::InitQuadIndexCache();
    for (int quads = 1; quads <= 12; ++quads) {
        EGuiDrawCall::GetQuadIndices(quads * 4, quads * 6);
        EXPECT_LE(EGuiDrawCall::GetQuadIndexCache().size(), 11u);
    }
    const auto& cache = EGuiDrawCall::GetQuadIndexCache();
    EXPECT_EQ(cache.front().size(), 12u) << "after twelve counts the first is gone";
    EGuiDrawCall::GetQuadIndices(4, 6);
    EXPECT_EQ(EGuiDrawCall::GetQuadIndexCache().back().size(), 6u) << "built again";
}

TEST_F(GuiDrawCallTest, MeshesComeOnlyFromWholeQuads) {
    QuadWidget* widget = StartedWidget(Gui::ClipNone);
    EGuiDrawCall* call = widget->GetDrawCall();
    ASSERT_NE(call, nullptr);
    ASSERT_NE(call->GetMesh(), nullptr) << "the first frame filled the quad";
    EXPECT_EQ(call->GetMesh()->positions.GetCount(), 4);
    EXPECT_EQ(call->triangleCount, 2);
    EXPECT_EQ(call->GetMesh()->primitiveCount, 2);
    EXPECT_EQ(call->GetMesh()->GetIndexCount(), 6);
    EXPECT_EQ(call->GetMesh()->positions[0], Vector3(-20, -10, 0));

    struct Case {
        const char* name;
        int positions, uvs;
    };
    for (const Case& c : {Case{"seven vertices", 7, 7}, Case{"four positions, three uvs", 4, 3}}) {
        SCOPED_TRACE(c.name);
        call->collectPositions.assign(c.positions, Vector3());
        call->collectUvs.assign(c.uvs, Vector2());
        call->collectColors.assign(c.positions, Color());
        call->UpdateMesh();
        EXPECT_EQ(call->GetMesh()->positions.GetCount(), 0);
        EXPECT_EQ(call->GetMesh()->GetIndexCount(), 0);
        EXPECT_EQ(call->GetMesh()->primitiveCount, 0);
        EXPECT_TRUE(call->collectPositions.empty());
    }
    // Two quads again.
    widget->quads = 2;
    widget->Invalidate(false);
    gui->Frame();
    EXPECT_EQ(widget->GetDrawCall()->GetMesh()->GetIndexCount(), 12);
}

// Quads of the same count written again go straight into the vertex buffer the draw sends; the
// mesh, read afterwards, shows them too.
TEST_F(GuiDrawCallTest, SameCountQuadsReachTheBufferAndTheMesh) {
    QuadWidget* widget = StartedWidget(Gui::ClipNone);
    const Color red(1, 0, 0, 1);
    widget->SetColor(red, false);
    widget->GetWidgetGroup().width.value = 60;
    widget->Invalidate(false);
    gui->Frame();
    EGuiDrawCall* call = widget->GetDrawCall();
    ASSERT_NE(call, nullptr);
    ASSERT_NE(call->GetFormatted(), nullptr);
    const Renderer::VertexBufferImpl& impl = *call->GetFormatted()->buffer.GetImpl();
    ASSERT_EQ(impl.indexCount, 6);
    const float* topRight = impl.AttributeAddress(2, BasicType::InternString("Position"));
    const float* colour = impl.AttributeAddress(3, BasicType::InternString("Diffuse"));
    ASSERT_NE(topRight, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(Vector3(topRight[0], topRight[1], topRight[2]), Vector3(30, 10, 0));
    EXPECT_TRUE(SameColor(Color(colour[0], colour[1], colour[2], colour[3]), red));
    Resource::RawMesh* mesh = call->GetMesh();
    ASSERT_EQ(mesh->positions.GetCount(), 4);
    EXPECT_EQ(mesh->positions[0], Vector3(-30, -10, 0));
    EXPECT_EQ(mesh->positions[2], Vector3(30, 10, 0));
    EXPECT_EQ(mesh->uvs[2], Vector2(1, 0));
    EXPECT_TRUE(SameColor(mesh->colours[3], red));
}

TEST_F(GuiDrawCallTest, ClipConstants) {
    Gui::EGuiPanel* panel = nullptr;
    QuadWidget* widget = StartedWidget(Gui::ClipSoft, &panel);
    EGuiDrawCall* call = widget->GetDrawCall();
    ASSERT_NE(call, nullptr);
    Resource::PropertyMaterial& material = widget->GetOwnMaterial().material;

    call->SetClipConstants(Vector4(10, 20, 100, 50), Vector2(4, 5), 0.0f);
    EXPECT_TRUE(SameColor(material.ambientColor.value, Color(-0.1f, -0.4f, 0.01f, 0.02f)));
    EXPECT_TRUE(SameColor(material.diffuseColor.value, Color(25, 10, 0, 1)));

    panel->GetPanelGroup().clipSoftness.value = Vector2(0, 0);
    call->UpdateClipConstants();
    EXPECT_TRUE(SameColor(material.diffuseColor.value, Color(1000, 1000, 0, 1)));
    // The panel's region: the clip range's centre and half size.
    EXPECT_TRUE(SameColor(material.ambientColor.value, Color(0, 0, 1.0f / 150, 1.0f / 100)));

    panel->GetPanelGroup().clipType.value = Gui::ClipConstrainButDontClip;
    call->UpdateClipConstants();
    EXPECT_TRUE(SameColor(material.diffuseColor.value, Color(-1000, 0, 0, 1)));
}

TEST_F(GuiDrawCallTest, UnderAScaledParentTheSoftEdgeKeepsItsWidthInPanelUnits) {
    // A GUI root scales its tree by 2 / 1080; the clip rectangle and the soft edge scale alike.
    Component::Container* root = gui->scene.Child();
    Gui::EGuiPanel* panel = gui->AddPanel(root, Gui::ClipSoft);
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 300, 200);
    panel->GetPanelGroup().clipSoftness.value = Vector2(40, 20);
    QuadWidget* widget = gui->AddWidget(panel->owner, 40, 20);
    static_cast<Scene::TransformGroup*>(root->GetComponent(0))->SetLocalScale(2.0f / 1080, 2.0f / 1080, 1);
    gui->Frame();
    gui->Frame();
    ASSERT_NE(widget->GetDrawCall(), nullptr);
    widget->GetDrawCall()->UpdateClipConstants();
    const Resource::PropertyMaterial& material = widget->GetOwnMaterial().material;
    // Half sizes 150 and 100 over softness 40 and 20; the half sizes in world units 150 and 100
    // of 540.
    const Color sharpness = material.diffuseColor.value;
    EXPECT_NEAR(sharpness.r, 3.75f, 1e-4f);
    EXPECT_NEAR(sharpness.g, 5.0f, 1e-4f);
    const Color scale = material.ambientColor.value;
    EXPECT_NEAR(scale.b, 540.0f / 150, 1e-3f);
    EXPECT_NEAR(scale.a, 540.0f / 100, 1e-3f);
}

TEST_F(GuiDrawCallTest, WidgetsSharingAContainerDrawInTheirOwnDepthOrder) {
    Component::Container* cameraHolder = gui->scene.Child();
    Scene::Camera* camera = gui->scene.AddCamera(cameraHolder);
    camera->property.layerFilter.value = -1;
    camera->SetupView(100, 100);
    Gui::EGuiPanel* panel = gui->AddPanel();
    // Five containers, each with a track of depth 2 and a fill of depth 3 added before it.
    struct Pair {
        QuadWidget* track;
        QuadWidget* fill;
    };
    std::vector<Pair> pairs;
    for (int i = 0; i < 5; ++i) {
        Component::Container* holder = gui->scene.Child(panel->owner);
        auto* fill = new QuadWidget;
        auto* track = new QuadWidget;
        fill->GetWidgetGroup().depth.value = 3;
        track->GetWidgetGroup().depth.value = 2;
        holder->AddComponent(fill);
        holder->AddComponent(track);
        pairs.push_back({track, fill});
    }
    gui->Frame();
    gui->Frame();
    Scene::DrawStructure list;
    auto indexOf = [&](Scene::DrawableComponent* d) {
        for (int e = 0; e < list.GetCount(); ++e) {
            if (list.GetEntry(e).drawable == d) {
                return e;
            }
        }
        return -1;
    };
    auto build = [&] { list.Build(gui->scene.root.get(), camera, camera, Vector3(), Vector3(0, 0, 1)); };
    build();
    for (const Pair& pair : pairs) {
        ASSERT_GE(indexOf(pair.track), 0);
        EXPECT_LT(indexOf(pair.track), indexOf(pair.fill)) << "depth 2 draws before depth 3 on one container";
    }
    // A depth change through its value reorders the next list.
    Gui::EGuiWidgetPropertyUI& fillGroup = pairs[2].fill->GetWidgetGroup();
    fillGroup.depth.value = 1;
    fillGroup.depth.changed.Invoke(&fillGroup.depth);
    gui->Frame();
    gui->Frame();
    build();
    EXPECT_LT(indexOf(pairs[2].fill), indexOf(pairs[2].track));
    EXPECT_LT(indexOf(pairs[1].track), indexOf(pairs[1].fill));
}

TEST_F(GuiDrawCallTest, ADragScrollViewAboveTheWidgetMovesTheClipCentreByItsPosition) {
    Gui::EGuiPanel* panel = gui->AddPanel(nullptr, Gui::ClipSoft);
    panel->GetPanelGroup().clipRange.value = Vector4(0, 0, 300, 200);
    panel->GetPanelGroup().clipSoftness.value = Vector2(0, 0);
    Component::Container* item = gui->scene.Child(panel->owner);
    static_cast<Scene::TransformGroup*>(item->GetComponent(0))->SetLocalPosition(0, 30, 0);
    item->AddComponent(new Gui::EGuiDragScrollView);
    QuadWidget* dragging = gui->AddWidget(item, 40, 20);
    QuadWidget* plain = gui->AddWidget(panel->owner, 40, 20);
    gui->Frame();
    gui->Frame();
    ASSERT_NE(dragging->GetDrawCall(), nullptr);
    ASSERT_NE(plain->GetDrawCall(), nullptr);
    dragging->GetDrawCall()->UpdateClipConstants();
    plain->GetDrawCall()->UpdateClipConstants();
    // Centre (0, -30), half size (150, 100).
    EXPECT_TRUE(SameColor(dragging->GetOwnMaterial().material.ambientColor.value,
                          Color(0, 0.3f, 1.0f / 150, 1.0f / 100)));
    EXPECT_TRUE(
        SameColor(plain->GetOwnMaterial().material.ambientColor.value, Color(0, 0, 1.0f / 150, 1.0f / 100)));
}

TEST_F(GuiDrawCallTest, CreateSetsUpTheMaterialAndTheGroup) {
    QuadWidget* widget = StartedWidget(Gui::ClipNone);
    ASSERT_NE(widget->GetDrawCall(), nullptr);
    Resource::PropertyMaterial& material = widget->GetOwnMaterial().material;
    EXPECT_STREQ(material.pixelShader.value.GetText(), "GuiDefault");
    EXPECT_STREQ(material.vertexShader.value.GetText(), "GuiDefault");
    EXPECT_EQ(material.cullBackFace.value, 0);
    EXPECT_EQ(material.alphaBlending.value, 1);
    EXPECT_EQ(material.depthFunc.value, 0);
    EXPECT_NE(material.program.GetProgram(), nullptr) << "the GuiDefault program compiles";
    Scene::TransformGroup* group = widget->GetMainGroup();
    EXPECT_EQ(group->transform.sortType.value, 3);
    EXPECT_EQ(group->transform.cullType.value, 0);
    EXPECT_EQ(widget->owner->GetInstance().layer.value, 8);
}

TEST_F(GuiDrawCallTest, DepthOrdersTheDrawAcrossPanels) {
    Gui::EGuiPanel* first = gui->AddPanel();
    Gui::EGuiPanel* second = gui->AddPanel();
    first->GetPanelGroup().panelDepth.value = -1;
    QuadWidget* deep = gui->AddWidget(first->owner);
    QuadWidget* shallow = gui->AddWidget(second->owner);
    deep->GetWidgetGroup().depth.value = 5;
    shallow->GetWidgetGroup().depth.value = 3;
    first->renderOrder = 100;
    gui->Frame();
    gui->Frame();
    ASSERT_EQ(Gui::EGuiPanel::ActivePanels().front(), first);
    const int deepOrder = deep->GetMainGroup()->transform.fixedOrder.value;
    const int shallowOrder = shallow->GetMainGroup()->transform.fixedOrder.value;
    // The widget's depth, not the panel's render order of 100, once the widget is filled.
    EXPECT_EQ(deepOrder, 5);
    EXPECT_EQ(shallowOrder, 3);
    EXPECT_GT(deepOrder, shallowOrder) << "depth 5 draws after depth 3";
}

TEST_F(GuiDrawCallTest, AThousandReattachesKeepOneLiveDrawCall) {
    const size_t before = EGuiDrawCall::GetDrawCallList().size();
    QuadWidget* widget = StartedWidget(Gui::ClipNone);
    ASSERT_EQ(EGuiDrawCall::GetDrawCallList().size(), before + 1);
    for (int i = 0; i < 1000; ++i) {
        widget->SetEnabled(false);
        widget->SetEnabled(true);
        widget->AttachToPanel();
    }
    gui->Frame();
    EXPECT_EQ(EGuiDrawCall::GetDrawCallList().size(), before + 1);
    EXPECT_NE(widget->GetDrawCall(), nullptr);
}

TEST_F(GuiDrawCallTest, GeometryTransformsAndWritesOnlyWholeEntries) {
    Gui::EGuiGeometry geometry;
    geometry.vertices = {Vector3(1, 2, 0), Vector3(3, 4, 0)};
    geometry.uvs = {Vector2(0, 1)};
    geometry.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1)};
    Math3D::Matrix shift;
    shift.m[12] = 10;
    geometry.ApplyTransform(shift);
    EXPECT_EQ(geometry.Transformed()[1], Vector3(13, 4, 0));
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    geometry.WriteToBuffers(positions, uvs, colors);
    EXPECT_EQ(positions.size(), 1u);
    Math3D::Matrix flat;
    flat.m[15] = 0;
    geometry.ApplyTransform(flat);
    EXPECT_EQ(geometry.Transformed()[0], Vector3(0, 0, 0)) << "w of 0 gives the origin";
    geometry.vertices.clear();
    geometry.ApplyTransform(shift);
    EXPECT_TRUE(geometry.Transformed().empty());
}

// Through the identity the geometry takes a shorter way than the product; it must give the
// product's very bits, the sign of a zero and what an infinite coordinate makes of it included.
TEST_F(GuiDrawCallTest, IdentityTransformGivesTheProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    Gui::EGuiGeometry geometry;
    geometry.vertices = {Vector3(-0.0f, 2.5f, -0.0f), Vector3(-3.25f, 0.0f, 1e-30f), Vector3(inf, 1, 2),
                         Vector3(1, 2, std::numeric_limits<float>::quiet_NaN())};
    const Math3D::Matrix identity;
    geometry.ApplyTransform(identity);
    ASSERT_EQ(geometry.Transformed().size(), geometry.vertices.size());
    for (size_t i = 0; i < geometry.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        Vector3 product;
        Math3D::TransformCoord(product, geometry.vertices[i], identity);
        EXPECT_EQ(std::memcmp(&product, &geometry.Transformed()[i], sizeof product), 0);
    }
    EXPECT_FALSE(std::signbit(geometry.Transformed()[0].x)) << "a negative zero comes out positive";
    // Plain finite coordinates come out as they went in: the placed vertices are the vertices,
    // not a copy, and a later transform places them again. (A new geometry: assigning equal
    // values over the old ones would keep their negative zeros.)
    Gui::EGuiGeometry plain;
    plain.vertices = {Vector3(0.0f, 2.5f, 0.0f), Vector3(-3.25f, 1e-30f, 7.0f)};
    plain.ApplyTransform(identity);
    EXPECT_EQ(plain.Transformed().data(), plain.vertices.data());
    EXPECT_TRUE(plain.transformed.empty());
    Math3D::Matrix shift;
    shift.m[12] = 10;
    plain.ApplyTransform(shift);
    EXPECT_EQ(plain.Transformed()[1], Vector3(6.75f, 1e-30f, 7.0f));
}

}  // namespace
