// Rigid meshes and primitive shapes inside a World: the creators, picking, and frames drawn by a
// camera into a window and read back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../Scene/WorldTestSupport.h"
#include "Component/ContainerSetList.h"
#include "Object/PrimitiveShapes.h"
#include "Object/RigidMesh.h"
#include "Resource/Material/MaterialFile.h"
#include "Resource/VertexBufferShare.h"
#include "Resource/VerticesFormatted.h"
#include "Scene/PropertyFog.h"
#include "Scene/PropertyLight.h"
#include "app/FrameCapture.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/RuntimeContext.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/DeviceContext.h"
#include "platform/gpu/Resource.h"
#include "platform/gpu/SwapChain.h"
#include "platform/gpu/SystemDescription.h"
#include "render/Context.h"
#include "render/DXUTState.h"
#include "render/RenderDeviceDX.h"
#include "render/RenderWindowDX.h"
#include "render/ShaderSource.h"
#include "render/VertexBuffer.h"
#include "support/TestFolders.h"

using namespace Tovra;
using namespace WorldTest;
using BasicType::InternString;
using Renderer::RenderDeviceDX;
using Renderer::RenderWindowDX;
using Scene::Cube;
using Scene::Cylinder;
using Scene::RigidMesh;
using Scene::Sphere;

namespace {

// Sets up a render device and a world for each test, with helpers that add cameras, shapes and
// lights, draw a frame and look up pixels in the captured image. Tests that draw call OpenWindow
// first; the others work on the scene alone.
class ShapesSceneTest : public ::testing::Test {
protected:
    // The order matters: old contexts go first, the new context provides the device, the device
    // must exist before the shared resources are loaded, and the scene is built on top of all of
    // them.
    void SetUp() override {
        Gpu::ResetSystemDescription();
        Context::Context::DestroyAll();
        {
            // Class defaults of the scene groups outlive every render context.
            Scene::PropertyLight light;
            Scene::PropertyCamera camera;
            Scene::PropertyShadowMap shadow;
            Scene::PropertyFog fog;
            Scene::PropertyCube cube;
            Scene::PropertyCylinder cylinder;
            Scene::PropertySphere sphere;
        }
        Context::Context::Create();
        // The path is relative, so the tests depend on the working directory.
        Renderer::ShaderSource::SetShaderFolder("enginedata/hls11");
        device = static_cast<RenderDeviceDX*>(Context::Context::GetRenderDevice());
        ASSERT_TRUE(device->CreateDevice());
        Context::Context::LoadSharedResources();
        scene = std::make_unique<WorldScene>();
        RuntimeClass::RuntimeContext* registry = RuntimeClass::RuntimeContext::Instance();
        // Components in a saved scene are created by class name, so Cube has to be known to the
        // registry before a test can load one from a file.
        registry->RegisterConstructor(InternString("Cube"), &Cube::Create, &Cube::IsKindOfClass,
                                      InternString("Object"));
    }
    // Takes things down in the reverse order of their use: the scene, then the window after the
    // device has let go of it, then the device objects and the device, and last the contexts that
    // provided the device. Tests that opened no window have a null one here.
    void TearDown() override {
        scene.reset();
        if (window)
            device->RemoveWindow(window.get());
        window.reset();
        Context::Context::ReleaseDeviceObjects(0);
        device->Shutdown();
        Context::Context::DestroyAll();
        Gpu::ResetSystemDescription();
    }
    void OpenWindow(int w, int h) {
        window = std::make_unique<RenderWindowDX>();
        // No system window is created; the handle is only a constant turned into a pointer.
        window->SetHandle(reinterpret_cast<void*>(uintptr_t(0x6100)));
        device->AddWindowSized(window.get(), w, h);
        ASSERT_EQ(w, window->screen.width);
    }
    // Adds a camera at (0, 0, z) with its rotation untouched. The tests place it at a negative z
    // and the shapes around z = 0, so it looks along positive z.
    Camera* AddCamera(float z) {
        Container* c = scene->Child();
        Place(c, 0, 0, z);
        Camera* camera = scene->AddCamera(c);
        // The tests recognise uncovered pixels by comparing them with backColor, so the background
        // must be drawn in that colour.
        camera->property.backgroundType.value = 0;
        return camera;
    }
    // OnLoaded builds the mesh with the default sizes. A test that changes a size afterwards has
    // to call OnLoaded again to get a new mesh.
    template <class T>
    T* AddShape(float x, float y, float z) {
        Container* c = scene->Child();
        Place(c, x, y, z);
        T* shape = new T;
        c->AddComponent(shape);
        shape->OnLoaded();
        return shape;
    }
    // Places the light first and then turns it to the target, since the direction depends on where
    // it stands. Every type gets the same range, angle and intensity; a point light has no use for
    // the direction.
    Light* AddLight(int type, const Vector3& at, const Vector3& target) {
        Container* c = scene->Child();
        Place(c, at.x, at.y, at.z);
        GroupOf(c)->LookAtPosition(target);
        Light* light = scene->AddLight(c, type, Scene::TypeLightRange::Global);
        light->light.effectiveRange.value = 40.0f;
        // The range is announced through its changed event, while the angle and the intensity
        // below are only stored.
        light->light.effectiveRange.changed.Invoke(&light->light.effectiveRange);
        light->light.spotAngle.value = 60.0f;
        light->light.lightIntensity.value = 1.0f;
        return light;
    }
    // A failed ASSERT leaves only this helper, so the test would go on with whatever the window
    // holds.
    void Frame() {
        ASSERT_TRUE(window->BeginFrame());
        ASSERT_TRUE(window->RenderWorld(scene->root.get()));
    }
    // Also stores the size of the captured image in width and height. At and ScreenRect calculate
    // with these two, so call this before either of them.
    std::vector<uint8_t> BackBuffer() {
        Tool::CapturedFrame frame;
        EXPECT_TRUE(Tool::CaptureWindow(window.get(), &frame));
        width = frame.width;
        height = frame.height;
        // The pixels are a member of a local object, which a return does not move by itself;
        // std::move spares a copy of the whole image.
        return std::move(frame.rgba);
    }
    // Pixels are four bytes each, row after row without padding. With a width of 256, pixel (10,
    // 2) starts at byte (2 * 256 + 10) * 4 = 2088. The position is not checked, so it must lie
    // inside the image.
    std::array<int, 3> At(const std::vector<uint8_t>& image, int x, int y) const {
        const uint8_t* p = &image[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static int Sum(const std::array<int, 3>& c) { return c[0] + c[1] + c[2]; }
    // Each channel is compared on its own: with the default tolerance 100 and 102 are near, 100
    // and 103 are not.
    static bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 2) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tolerance)
                return false;
        return true;
    }
    // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. Nothing is clamped; the channels
    // are expected to lie between 0 and 1.
    static std::array<int, 3> Bytes(const Math3D::Color& c) {
        return {int(c.r * 255.0f + 0.5f), int(c.g * 255.0f + 0.5f), int(c.b * 255.0f + 0.5f)};
    }
    // The pixel rectangle of a world box as the camera projects it.
    void ScreenRect(Camera* camera, DrawableComponent* shape, int& x0, int& x1, int& y0, int& y1) {
        BoundingBox box, projected;
        shape->GetWorldBox(box);
        // A box outside the view fails here and leaves the four results unset.
        ASSERT_TRUE(camera->CullBox(box, &projected));
        // Maps -1 to 1 onto the image width: -0.5 in an image 256 wide gives 0.25 * 256 = 64.
        x0 = int((projected.min.x + 1.0f) * 0.5f * float(width));
        x1 = int((projected.max.x + 1.0f) * 0.5f * float(width));
        // Image rows count downwards while projected y points up, so the largest y gives the top
        // row y0.
        y0 = int((1.0f - projected.max.y) * 0.5f * float(height));
        y1 = int((1.0f - projected.min.y) * 0.5f * float(height));
    }

    // Gives null when the shape has no vertices yet. The tests compare the returned pointers to
    // see whether two shapes share a buffer.
    static Renderer::VertexBufferImpl* ShapeVertexBuffer(RigidMesh* shape) {
        Resource::VerticesFormatted* set = shape->meshProperty.drawer.vertices.GetVertices();
        return set ? set->buffer.GetImpl() : nullptr;
    }
    // Looks at direct children only and keeps their order, so the cube added first comes first.
    // Children without a cube, such as the camera's container, are skipped.
    static std::vector<Cube*> CubesUnder(Container& root) {
        std::vector<Cube*> cubes;
        for (int i = 0; i < root.GetChildCount(); ++i)
            if (auto* cube = root.GetChild(i)->FindComponentOfKind(InternString("Cube")))
                cubes.push_back(static_cast<Cube*>(cube));
        return cubes;
    }

    RenderDeviceDX* device = nullptr;
    std::unique_ptr<RenderWindowDX> window;
    std::unique_ptr<WorldScene> scene;
    // Size of the last image taken by BackBuffer, and zero before the first one.
    int width = 0;
    int height = 0;
};

TEST_F(ShapesSceneTest, CubeCreatorBuildsANamedContainerWithItsGroupFirst) {
    Cube::RegisterCreator();
    Component::ContainerSetGroupTable* groups = Component::ContainerSetList::Instance().GetGroups();
    Component::ContainerCreator creator = nullptr;
    // Searches the registered groups for the creator by its displayed names, so the test goes
    // through the same table that RegisterCreator fills.
    for (int g = 0; g < groups->GetCount(); ++g) {
        Component::ContainerSetGroupRecord* group = (*groups)[g];
        if (std::string(group->groupName.GetText()) != "3D Object")
            continue;
        for (int c = 0; c < group->creators->GetCount(); ++c)
            if (std::string((*group->creators)[c]->displayName.GetText()) == "Cube")
                creator = (*group->creators)[c]->creator;
    }
    ASSERT_NE(nullptr, creator);
    Container* made = creator(scene->root.get());
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("Cube", made->GetName().GetText());
    // The group must sit in slot 0, ahead of the cube, whichever order the creator uses inside.
    ASSERT_NE(nullptr, made->GetComponentBySlot(0));
    EXPECT_TRUE(made->GetComponentBySlot(0)->IsKindOf(InternString("TransformGroup")));
    Cube* cube = nullptr;
    for (int i = 0; i < made->GetComponentCount(); ++i)
        if (made->GetComponent(i)->IsKindOf(InternString("Cube")))
            cube = static_cast<Cube*>(made->GetComponent(i));
    ASSERT_NE(nullptr, cube);
    EXPECT_TRUE(cube->IsKindOf(InternString("RigidMesh")));
    // The mesh name carries the three sizes with two decimals, so the default cube of 1 by 1 by 1
    // shows up in it.
    EXPECT_STREQ("<cube>1.00x1.00x1.00", cube->meshProperty.mesh.value.GetRelative().GetText())
        << "the container's load built the mesh";
    EXPECT_NE(nullptr, cube->meshProperty.drawer.vertices.GetVertices());
}

TEST_F(ShapesSceneTest, CubeTenUnitsAheadIsPickedAtSquaredDistance100) {
    Container* eye = scene->Child();
    Camera* camera = scene->AddCamera(eye);
    // The cube is one unit deep, so with its centre at 10.5 its front face lies at z = 10. The ray
    // from the origin meets it after 10 units, and the picking distance is the square of that,
    // 100.
    Cube* cube = AddShape<Cube>(0, 0, 10.5f);
    // Refreshes the summed boxes of the scene after the cube was added and before the pick runs.
    scene->rootGroup->UpdateSumBox();
    // In a view of 100 by 100 the pixel (50, 50) is the centre, so the picking ray runs straight
    // along the z axis.
    camera->SetupView(100, 100);
    ASSERT_TRUE(camera->GetPickedObject(nullptr, 50, 50, true, false));
    EXPECT_EQ(cube->owner, camera->GetLastPickingObject());
    EXPECT_NEAR(100.0f, camera->GetLastPickingDistance(), 1e-2);
    EXPECT_NEAR(10.0f, camera->GetLastPickingPosition().z, 1e-3);
}

TEST_F(ShapesSceneTest, CameraWireFrameLeavesTheFaceInteriorEmptyAndTheMaterialFlagAlone) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera(-3);
    // A thin plate, so its front and back outlines fall together on the screen.
    Cube* plate = AddShape<Cube>(0, 0, 0);
    plate->cubeProperty.width.value = 1.5f;
    plate->cubeProperty.height.value = 1.5f;
    plate->cubeProperty.depth.value = 0.02f;
    // The first mesh was built in AddShape with the default sizes; this call builds the plate from
    // the new ones.
    plate->OnLoaded();
    Frame();
    std::vector<uint8_t> solid = BackBuffer();
    const std::array<int, 3> back = Bytes(camera->property.backColor.value);
    int x0, x1, y0, y1;
    ScreenRect(camera, plate, x0, x1, y0, y1);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Off both diagonals, well inside the face.
    const int ix = cx + (x1 - x0) / 4, iy = cy;
    ASSERT_FALSE(Near(back, At(solid, ix, iy))) << "the solid plate covers the point";

    // The flag is set on the camera alone and takes effect at the next frame; the mesh is not
    // rebuilt.
    camera->property.wireFrame.value = true;
    Frame();
    std::vector<uint8_t> wire = BackBuffer();
    EXPECT_TRUE(Near(back, At(wire, ix, iy))) << "the interior stays empty";
    EXPECT_FALSE(plate->GetMaterialProperty()->wireFrame.value) << "the material keeps its own flag";
    int edgePixels = 0;
    // Looks at five columns around the projected left edge, because the rectangle is cut to whole
    // pixels and the line may fall beside it.
    for (int x = x0 - 2; x <= x0 + 2; ++x)
        edgePixels += !Near(back, At(wire, x, cy));
    EXPECT_GT(edgePixels, 0) << "the left edge is drawn as a line";
}

TEST_F(ShapesSceneTest, ShapesUnderPointAndSpotLightsAreLitFromTheRight) {
    OpenWindow(320, 160);
    Camera* camera = AddCamera(-9);
    Sphere* sphere = AddShape<Sphere>(-3, 0, 0);
    Cube* cube = AddShape<Cube>(0, 0, 0);
    // Turned by 45 degrees about y so two side faces face the camera.
    const float s = std::sin(0.3926991f), c = std::cos(0.3926991f);
    GroupOf(cube->owner)->SetLocalRotation(0, s, 0, c);
    Cylinder* cylinder = AddShape<Cylinder>(3, 0, 0);
    // Both lights stand at positive x and on the camera's side of the shapes, so the faces it sees
    // are lit and grow brighter to the right.
    AddLight(Scene::TypeLightType::Point, Vector3(7, 0, -2), Vector3(0, 0, 0));
    AddLight(Scene::TypeLightType::Spot, Vector3(8, 1, -6), Vector3(0, 0, 0));
    Frame();
    std::vector<uint8_t> image = BackBuffer();
    const std::array<int, 3> back = Bytes(camera->property.backColor.value);
    struct Shape {
        const char* name;
        DrawableComponent* drawable;
    } shapes[] = {{"sphere", sphere}, {"cube", cube}, {"cylinder", cylinder}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        int x0, x1, y0, y1;
        ScreenRect(camera, shape.drawable, x0, x1, y0, y1);
        ASSERT_GT(x1 - x0, 8);
        // The samples lie a quarter of the width in from each side, clear of the outline, at half
        // height.
        const int cy = (y0 + y1) / 2, quarter = (x1 - x0) / 4;
        const std::array<int, 3> left = At(image, x0 + quarter, cy), right = At(image, x1 - quarter, cy);
        EXPECT_FALSE(Near(back, left, 4)) << "visible on the left";
        EXPECT_FALSE(Near(back, right, 4)) << "visible on the right";
        // The sums run from 0 to 765, so a lead of 30 is about ten steps per channel.
        EXPECT_GT(Sum(right), Sum(left) + 30) << "brighter towards the lights";
    }
}

TEST_F(ShapesSceneTest, EqualCubesShareOneVertexBufferThatOutlivesEitherOfThem) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera(-6);
    Cube* left = AddShape<Cube>(-1.5f, 0, 0);
    Cube* right = AddShape<Cube>(1.5f, 0, 0);
    Cube* thin = AddShape<Cube>(0, 5, 0);
    // A width other than the default is enough to keep this cube from sharing the buffer of the
    // other two.
    thin->cubeProperty.width.value = 0.25f;
    thin->OnLoaded();
    ASSERT_NE(nullptr, ShapeVertexBuffer(left));
    EXPECT_EQ(ShapeVertexBuffer(left), ShapeVertexBuffer(right)) << "one size, one layout: one buffer";
    EXPECT_NE(ShapeVertexBuffer(left), ShapeVertexBuffer(thin)) << "another size has its own";
    EXPECT_NE(left->GetMaterialProperty(), right->GetMaterialProperty()) << "materials stay apart";

    Frame();
    std::vector<uint8_t> both = BackBuffer();
    const std::array<int, 3> back = Bytes(camera->property.backColor.value);
    int lx0, lx1, ly0, ly1, rx0, rx1, ry0, ry1;
    ScreenRect(camera, left, lx0, lx1, ly0, ly1);
    ScreenRect(camera, right, rx0, rx1, ry0, ry1);
    const int lx = (lx0 + lx1) / 2, ly = (ly0 + ly1) / 2, rx = (rx0 + rx1) / 2, ry = (ry0 + ry1) / 2;
    ASSERT_FALSE(Near(back, At(both, lx, ly))) << "the left cube is drawn";
    ASSERT_FALSE(Near(back, At(both, rx, ry))) << "the right cube is drawn";

    // Kept before the removal, since the container is destroyed together with the left cube.
    Container* gone = left->owner;
    scene->root->RemoveChildAt(scene->root->IndexOfChild(gone));
    // Removal only queues the container for deletion. Flushing destroys the cube now, so the
    // checks below really run after one user of the shared buffer has gone.
    Container::FlushDeferredDeletes();
    ASSERT_NE(nullptr, ShapeVertexBuffer(right));
    EXPECT_GT(ShapeVertexBuffer(right)->vertexCount, 0) << "the remaining cube's buffer was not cleared";
    Frame();
    std::vector<uint8_t> one = BackBuffer();
    EXPECT_TRUE(Near(back, At(one, lx, ly))) << "the removed cube is gone";
    // The image from before the removal serves as the reference, so a damaged shared buffer would
    // show up as a different pixel.
    EXPECT_TRUE(Near(At(both, rx, ry), At(one, rx, ry))) << "the other cube is drawn as before";
}

TEST_F(ShapesSceneTest, ChangingOneCubesColourLeavesTheOtherAloneThroughSaveAndReload) {
    OpenWindow(256, 144);
    Camera* camera = AddCamera(-6);
    Cube* red = AddShape<Cube>(-1.5f, 0, 0);
    Cube* plain = AddShape<Cube>(1.5f, 0, 0);
    const Math3D::Color before = plain->GetMaterialProperty()->diffuseColor.value;
    const Math3D::Color changed(1.0f, 0.0f, 0.0f, 1.0f);
    // Guards the test: if the default colour were already this red, the later comparisons would
    // prove nothing.
    ASSERT_NE(before, changed);
    red->GetMaterialProperty()->diffuseColor.value = changed;
    // Announces the new colour on the red cube's own material; the plain cube's material must not
    // follow.
    red->GetMaterialProperty()->diffuseColor.changed.Invoke(&red->GetMaterialProperty()->diffuseColor);
    EXPECT_EQ(before, plain->GetMaterialProperty()->diffuseColor.value);

    Frame();
    std::vector<uint8_t> image = BackBuffer();
    int x0, x1, y0, y1, px0, px1, py0, py1;
    ScreenRect(camera, red, x0, x1, y0, y1);
    ScreenRect(camera, plain, px0, px1, py0, py1);
    const std::array<int, 3> redPixel = At(image, (x0 + x1) / 2, (y0 + y1) / 2);
    const std::array<int, 3> plainPixel = At(image, (px0 + px1) / 2, (py0 + py1) / 2);
    EXPECT_FALSE(Near(redPixel, plainPixel, 8)) << "the two cubes are drawn in different colours";
    EXPECT_GT(redPixel[0], redPixel[1] + 30) << "the changed cube is red";

    TestSupport::ScratchFolder folder;
    const FileIO::Path path((folder / "two-cubes.fsf").c_str());
    ASSERT_TRUE(scene->root->SaveToPath(path));
    Container loaded;
    loaded.SetRootContainer(&loaded);
    ASSERT_TRUE(loaded.LoadFromPath(path));
    // The red cube was added first and children keep their order through the file, so index 0 is
    // the red cube and index 1 the plain one.
    std::vector<Cube*> cubes = CubesUnder(loaded);
    ASSERT_EQ(2u, cubes.size());
    EXPECT_EQ(changed, cubes[0]->GetMaterialProperty()->diffuseColor.value);
    EXPECT_EQ(before, cubes[1]->GetMaterialProperty()->diffuseColor.value);
    // Loaded cubes must have separate materials too: a change to the second may not reach the
    // first.
    cubes[1]->GetMaterialProperty()->diffuseColor.value = Math3D::Color(0, 0, 1, 1);
    EXPECT_EQ(changed, cubes[0]->GetMaterialProperty()->diffuseColor.value);
    loaded.RemoveAllChildren();
}

}  // namespace
