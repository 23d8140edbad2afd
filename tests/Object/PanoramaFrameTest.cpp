// The panorama as a viewer inside it sees it: the sphere the model tool writes, the panorama's
// image on it shown flat (the same with or without lights), seen in four directions; and the
// selection overlay of a selected sphere in its flat yellow.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModelToolFixture.h"
#include "Object/Panorama/Panorama.h"
#include "Resource/ConfigFile.h"
#include "Resource/TexImage/TextureImagePNG.h"
#include "render/DeferredPBRRendeFrameTest.h"

namespace PanoramaFrame {

using namespace Tovra;
using Math3D::Vector3;
using WorldTest::Camera;
using WorldTest::Container;

constexpr int kImageWidth = 64;
constexpr int kImageHeight = 32;

// Four bands of a quarter turn each, centred on the four view directions of an equirectangular
// image: behind at both edges, left at a quarter, ahead in the middle, right at three quarters.
std::array<int, 3> ImageColour(int column) {
    const std::array<int, 3> bands[4] = {
        {40, 60, 200},   // behind: blue
        {220, 200, 40},  // left: yellow
        {200, 40, 40},   // ahead: red
        {40, 180, 60},   // right: green
    };
    return bands[((column + kImageWidth / 8) / (kImageWidth / 4)) % 4];
}

class PanoramaFrameTest : public WorldTest::ModelToolFixture {
protected:
    bool WriteImage(const std::string& path) {
        TexImage::TextureImagePNG png;
        if (!png.Create(kImageWidth, kImageHeight, 32, 6))
            return false;
        for (int y = 0; y < kImageHeight; ++y) {
            for (int x = 0; x < kImageWidth; ++x) {
                const std::array<int, 3> c = ImageColour(x);
                png.SetPixelRGBA(x, y, uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255);
            }
        }
        FileIO::Path file;
        file.SetAbsolute(path.c_str());
        return png.Save(file, BasicType::String("png"));
    }

    // The panorama's container with the sphere the tool wrote as its model, and the image applied.
    Container* AddPanorama() {
        EXPECT_TRUE(WriteImage(folder + "/pano.png"));
        Container* holder = scene->Child();
        MakeAndLoad({"--panorama-sphere", "models"}, "models/PanoramaSphere.ffbx", holder);
        auto* panorama = new Scene::Panorama;
        holder->AddComponent(panorama);
        panorama->panoramaProperty.panoramaTexturePath.value.AssignText((folder + "/pano.png").c_str());
        panorama->panoramaProperty.panoramaTexturePath.changed.Invoke(
            &panorama->panoramaProperty.panoramaTexturePath);
        return holder;
    }

    // The camera at the sphere's centre looking along the direction; the frame's middle pixel.
    std::array<int, 3> Middle(Camera* camera, const Vector3& direction) {
        WorldTest::GroupOf(camera->owner)->LookAt(Vector3(0, 0, 0), direction, Vector3(0, 1, 0));
        Frame();
        const std::vector<uint8_t> image = BackBuffer();
        return At(image, 32, 24);
    }
};

TEST_F(PanoramaFrameTest, WithoutAnyLightEveryDirectionShowsTheImagesColour) {
    Camera* camera = AddPlainCamera();
    AddPanorama();
    struct View {
        const char* what;
        Vector3 direction;
        int column;  // of the image at the view's middle
    };
    const View views[] = {{"ahead", Vector3(0, 0, 1), 32},
                          {"right", Vector3(1, 0, 0), 48},
                          {"behind", Vector3(0, 0, -1), 0},
                          {"left", Vector3(-1, 0, 0), 16}};
    for (const View& view : views) {
        const std::array<int, 3> seen = Middle(camera, view.direction);
        const std::array<int, 3> expected = ImageColour(view.column);
        EXPECT_TRUE(Near(seen, expected, 8))
            << view.what << ": " << seen[0] << "," << seen[1] << "," << seen[2] << " for " << expected[0]
            << "," << expected[1] << "," << expected[2];
    }
}

// A sun from behind the viewer changes nothing: the flat sphere takes no light.
TEST_F(PanoramaFrameTest, ALightChangesNothing) {
    Camera* camera = AddPlainCamera();
    AddPanorama();
    AddSun(0, -1, 1);
    EXPECT_TRUE(Near(Middle(camera, Vector3(0, 0, 1)), ImageColour(32), 8));
    EXPECT_TRUE(Near(Middle(camera, Vector3(0, 0, -1)), ImageColour(0), 8));
}

// Under the deferred renderer (RenderPBR 1, the physically based shader set, as at start-up with
// that configuration) the flat sphere shows the image's colours as they are too: the lighting
// pass leaves it unlit, with no light in the scene and with a sun.
class PanoramaFramePbrTest : public PanoramaFrameTest {
protected:
    const char* ShaderFolder() const override { return "enginedata/hls11pbr"; }
    void SetUp() override {
        SetPbr(true);
        PanoramaFrameTest::SetUp();
    }
    void TearDown() override {
        PanoramaFrameTest::TearDown();
        SetPbr(savedPbr);
    }
    static void SetPbr(bool on) { Resource::ConfigFile::Instance().GetConfig().renderPBR.value = on; }
    const bool savedPbr = Resource::ConfigFile::Instance().GetConfig().renderPBR.value;
};

TEST_F(PanoramaFramePbrTest, EveryDirectionShowsTheImagesColourWithTheLightsOnAndOff) {
    Camera* camera = AddPlainCamera();
    AddPanorama();
    ASSERT_TRUE(camera->deferredPbrRenderer != nullptr);
    struct View {
        const char* what;
        Vector3 direction;
        int column;
    };
    const View views[] = {{"ahead", Vector3(0, 0, 1), 32},
                          {"right", Vector3(1, 0, 0), 48},
                          {"behind", Vector3(0, 0, -1), 0},
                          {"left", Vector3(-1, 0, 0), 16}};
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "a sun" : "no light");
        if (lit)
            AddSun(0, -1, 1);
        for (const View& view : views) {
            const std::array<int, 3> seen = Middle(camera, view.direction);
            const std::array<int, 3> expected = ImageColour(view.column);
            EXPECT_TRUE(Near(seen, expected, 8))
                << view.what << ": " << seen[0] << "," << seen[1] << "," << seen[2] << " for " << expected[0]
                << "," << expected[1] << "," << expected[2];
        }
    }
}

// The first component of the kind in the container's tree.
Component::ContainerComponent* FindInTree(Container* c, const char* kind) {
    if (Component::ContainerComponent* found = c->FindComponentOfKind(BasicType::InternString(kind)))
        return found;
    for (int i = 0; i < c->GetChildCount(); ++i) {
        if (Component::ContainerComponent* found = FindInTree(c->GetChild(i), kind))
            return found;
    }
    return nullptr;
}

// Selected in the editor, the sphere's mesh shows its wire overlay in the flat highlight yellow
// (0.8, 0.8, 0) although no light falls on it.
TEST_F(PanoramaFrameTest, TheSelectionOverlayIsFlatYellowWithoutLight) {
    Camera* camera = AddPlainCamera();
    Container* holder = AddPanorama();
    scene->world->editMode = true;
    Component::ContainerComponent* mesh = FindInTree(holder, "FbxNodeMesh");
    ASSERT_NE(mesh, nullptr);
    mesh->SetSelected(true);
    WorldTest::GroupOf(camera->owner)->LookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Frame();
    const std::vector<uint8_t> image = BackBuffer();
    int yellow = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x)
            yellow += Near(At(image, x, y), {204, 204, 0}, 8) ? 1 : 0;
    }
    EXPECT_GT(yellow, 20);
}

}  // namespace PanoramaFrame
