// The camera's background texture: acquired from BackgroundTextureFile when it changes and when
// the group is applied, used as the environment texture, and shown by the background pass.
#include <gtest/gtest.h>

#include "CameraRenderFixture.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/SharedResource.h"
#include "Resource/Texture/Base/Texture.h"
#include "foundation/Path.h"

namespace {

using WorldTest::Camera;
namespace Tv = Tovra;

// Assigns the path as an editor or an animation layer does: the value, then its observers.
void SetCameraBackground(Camera* camera, const char* engineFile) {
    Tv::Resource::TypeTexture& file = camera->property.backgroundTextureFile;
    file.value = engineFile ? Tv::FileIO::Path::EngineData(engineFile) : Tv::FileIO::Path();
    file.changed.Invoke(&file);
}

Tv::Resource::Texture* SharedEnvironmentTexture() {
    Tv::Resource::SharedResource* shared = Tv::Resource::SharedResource::Current();
    return shared ? shared->GetDefaultTexture(Tv::Resource::SharedResource::kEnvironment) : nullptr;
}

class CameraBackgroundTest : public WorldTest::CameraRenderFixture {};

TEST_F(CameraBackgroundTest, BackgroundTextureFileIsTheEnvironmentTextureAndClearingFallsBackToTheCube) {
    Camera* camera = AddCamera();
    Tv::Resource::Texture* cube = SharedEnvironmentTexture();
    ASSERT_NE(nullptr, cube);
    EXPECT_STREQ("textures/cube.jpg", cube->GetPath().GetRelative().GetText());
    EXPECT_EQ(cube, camera->GetEnvironmentTexture()) << "no background yet";

    SetCameraBackground(camera, "textures/black.png");
    Tv::Resource::Texture* black = camera->property.backgroundTexture.GetTexture();
    ASSERT_NE(nullptr, black);
    EXPECT_NE(cube, black);
    EXPECT_EQ(black, camera->GetEnvironmentTexture());
    camera->SetupView(64, 32);
    camera->DrawScene(scene->world, nullptr);
    EXPECT_EQ(black, camera->GetMaterialCamera()->environment) << "what the materials see";

    SetCameraBackground(camera, nullptr);
    EXPECT_EQ(nullptr, camera->property.backgroundTexture.GetTexture());
    EXPECT_EQ(cube, camera->GetEnvironmentTexture());
    camera->DrawScene(scene->world, nullptr);
    EXPECT_EQ(cube, camera->GetMaterialCamera()->environment);

    // Applying the group acquires the path's texture too, as after loading a scene.
    camera->property.backgroundTextureFile.value = Tv::FileIO::Path::EngineData("textures/black.png");
    EXPECT_EQ(cube, camera->GetEnvironmentTexture()) << "a bare value change acquires nothing";
    camera->OnLoaded();
    EXPECT_EQ(black, camera->GetEnvironmentTexture());
}

TEST_F(CameraBackgroundTest, ChangedBackgroundShowsInTheNextFrame) {
    OpenWindow(64, 32);
    Camera* camera = AddCamera();
    camera->property.backgroundType.value = 1;  // the wall: the background texture over the view
    camera->property.backColor.value = Tv::Math3D::Color(1, 0, 0, 1);
    SetCameraBackground(camera, "textures/black.png");
    Frame();
    EXPECT_TRUE(Near({0, 0, 0}, At(BackBuffer(), 32, 16)));

    SetCameraBackground(camera, "textures/checkflagcolor.jpg");
    Frame();
    std::vector<uint8_t> image = BackBuffer();
    int coloured = 0;
    for (int x = 0; x < 64; x += 4)
        for (int y = 0; y < 32; y += 4) {
            const std::array<int, 3> p = At(image, x, y);
            coloured += p[0] + p[1] + p[2] > 60 && !Near({255, 0, 0}, p);
        }
    EXPECT_GT(coloured, 64) << "the new picture, neither black nor the back colour";
}

}  // namespace
