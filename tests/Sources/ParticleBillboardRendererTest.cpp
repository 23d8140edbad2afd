// The billboard renderer fed by hand: the quads it writes for each billboard type, origin and
// rotation, sizes, culling and bounds, its material and texture rectangles, and how a particle
// system adopts or creates it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "Resource/Material/PropertyMaterial.h"
#include "Resource/RawMesh.h"
#include "Sources/ParticleSystem/EFxBillboardParticleRenderer.h"

using namespace Tovra;
using Math3D::Vector2;
using Math3D::Vector3;
using Particle::EFxBillboard;
using Particle::EFxBillboardParticleRenderer;
using Particle::EFxParticle;
using Particle::ParticleList;
using ParticleTest::ParticleScene;

namespace {

// A quarter turn maps a centred square onto itself, so turned corners stay at ±0.5 and merely
// change places.
constexpr float kHalfPi = 1.57079632679f;

// A system with a bound renderer in its container, a pool of 8 quads of 1 × 1 and a camera at
// (0, 0, -3) with no rotation: its X axis is +x, its Y axis +y.
struct RendererBench {
    // Builds the smallest setting in which the renderer can write quads: bound to the system,
    // given room in the mesh, and given a camera whose view is set up before it is handed over.
    RendererBench() {
        renderer = static_cast<EFxBillboardParticleRenderer*>(
            made.holder->CreateComponent(EngineNames::EFxBillboardParticleRenderer));
        renderer->AttachToParticleSystem();
        // For the bound renderer this sizes the mesh, 4 × 8 = 32 positions, while GetPoolSize
        // stays 0.
        renderer->SetPoolSize(8);
        Component::Container* eye = made.scene.Child();
        WorldTest::Place(eye, 0, 0, -3);
        camera = made.scene.AddCamera(eye);
        camera->SetupView(64, 64);
        renderer->SetCamera(camera);
    }
    // The particles are held by pointer, so their addresses on the list and the returned reference
    // stay valid when the vector grows. The caller can go on to set a rotation or size before the
    // next Frame.
    EFxParticle& Add(const Vector3& position) {
        particles.emplace_back(new EFxParticle);
        particles.back()->position = position;
        list.push_back(particles.back().get());
        return *particles.back();
    }
    // Hands the list straight to the renderer without stepping the system, so the particles stay
    // exactly where the test put them.
    void Frame(bool cullEach = false) { renderer->UpdateGeometry(list, cullEach); }
    Particle::EFxParticleSystemPropertyDefault& Settings() { return made.system->defaultGroup; }
    // Quad q owns the corners 4q to 4q + 3 in the order top left, top right, bottom left, bottom
    // right; the UVs use the same numbering.
    const Vector3& Corner(int i) const { return renderer->GetMesh()->positions[i]; }
    const Vector2& UV(int i) const { return renderer->GetMesh()->uvs[i]; }
    // Counts what will be drawn, 6 indices per written quad, whereas the positions keep the size
    // of the whole pool.
    int IndexCount() const { return renderer->GetMesh()->indices32.GetCount(); }

    ParticleScene made{0, 8};
    EFxBillboardParticleRenderer* renderer = nullptr;
    Scene::Camera* camera = nullptr;
    std::vector<std::unique_ptr<EFxParticle>> particles;
    ParticleList list;
};

// The tolerance takes up the rounding in the camera axes from which the corners are built.
void ExpectBillboardVector(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Measuring edges instead of comparing corners lets a size be checked even when accurate facing
// tilts the quad.
float Distance(const Vector3& a, const Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void ExpectUV(const Vector2& actual, float u, float v, const std::string& what) {
    EXPECT_NEAR(actual.x, u, 1e-5f) << what;
    EXPECT_NEAR(actual.y, v, 1e-5f) << what;
}

}  // namespace

// Checks the state the bench constructor leaves before a frame has been built. The size of 1 × 1
// and the single texture rectangle are what the later tests build on.
TEST(ParticleBillboardRendererTest, AttachingBindsWithItsStartValues) {
    RendererBench bench;
    EFxBillboardParticleRenderer& r = *bench.renderer;
    EXPECT_TRUE(r.IsExternalData());
    EXPECT_TRUE(r.IsWorldSpace());
    EXPECT_EQ(r.GetDefaultWidth(), 1.0f);
    EXPECT_EQ(r.GetDefaultHeight(), 1.0f);
    EXPECT_EQ(r.TextureRects().size(), 1u);
    EXPECT_TRUE(r.AllDefaultSize());
    EXPECT_TRUE(r.AllDefaultRotation());
    EXPECT_EQ(std::string(r.GetTypeName()), "billboard");
    EXPECT_EQ(r.GetPoolSize(), 0u) << "a bound renderer keeps no billboards of its own";
    // The camera sits at z = -3 and sees quads at z = 0 and 1, so this vector points against the
    // view, from the scene back to the camera.
    ExpectBillboardVector(r.CameraDirection(), Vector3(0, 0, -1), "camera direction");
    ExpectBillboardVector(r.CameraPosition(), Vector3(0, 0, -3), "camera position");
}

// Two particles are needed to show that the second quad repeats the first with its corners moved
// by the particle's position and its indices raised by 4.
TEST(ParticleBillboardRendererTest, APointQuadAtTheOriginHasItsCornersUVsAndIndices) {
    RendererBench bench;
    bench.Add(Vector3(0, 0, 0));
    bench.Add(Vector3(2, 0, 0));
    bench.Frame();
    ASSERT_EQ(bench.renderer->GetWrittenCount(), 2u);
    const Vector3 corners[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectBillboardVector(bench.Corner(i), corners[i], "corner " + std::to_string(i));
        ExpectUV(bench.UV(i), uvs[i][0], uvs[i][1], "uv " + std::to_string(i));
        ExpectBillboardVector(bench.Corner(4 + i), Vector3(corners[i].x + 2, corners[i].y, 0), "second quad");
    }
    // Each quad is two triangles that share the edge between corners 1 and 2, here 0 1 2 and 1 3
    // 2.
    const int expected[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    ASSERT_EQ(bench.IndexCount(), 12) << "only the two written quads are drawn";
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(bench.renderer->GetMesh()->indices32[i], expected[i]) << "index " << i;
    }
    // Twelve indices make 4 triangles. The positions still cover the 8 quads of the pool, of which
    // only the first 2 were written.
    EXPECT_EQ(bench.renderer->GetMesh()->primitiveCount, 4);
    EXPECT_EQ(bench.renderer->GetMesh()->positions.GetCount(), 32) << "4 per pool quad";
}

// Each block uses its own bench, because rotation and resize notices change the renderer's state
// for the frames that follow.
TEST(ParticleBillboardRendererTest, OriginsTypesAndRotationsPlaceTheCorners) {
    {
        RendererBench bench;
        bench.Settings().billboardOrigin.value = 7;  // BOTTOM_CENTER
        bench.Add(Vector3(1, 1, 0));
        bench.Frame();
        // The particle's position is the middle of the lower edge, so a 1 × 1 quad at (1, 1) runs
        // from 0.5 to 1.5 in x and from 1 to 2 in y.
        ExpectBillboardVector(bench.Corner(2), Vector3(0.5f, 1, 0), "bottom left");
        ExpectBillboardVector(bench.Corner(3), Vector3(1.5f, 1, 0), "bottom right");
        ExpectBillboardVector(bench.Corner(0), Vector3(0.5f, 2, 0), "top left");
    }
    {
        RendererBench bench;
        bench.Settings().billboardRotationType.value = 1;  // TEXCOORD
        // The renderer starts out taking all rotations as default, so it has to be told before the
        // frame that a particle has turned.
        bench.renderer->OnParticleRotated();
        bench.Add(Vector3(0, 0, 0)).rotation = kHalfPi;
        bench.Frame();
        // The texture coordinates turn about the middle of the texture, (0.5, 0.5): corner 0 goes
        // from (0, 0) to (1, 0) and corner 3 from (1, 1) to (0, 1).
        ExpectUV(bench.UV(0), 1, 0, "corner 0");
        ExpectUV(bench.UV(3), 0, 1, "corner 3");
        ExpectBillboardVector(bench.Corner(0), Vector3(-0.5f, 0.5f, 0), "positions stay");
    }
    {
        RendererBench bench;  // VERTEX rotation turns the corners in the quad's plane
        bench.renderer->OnParticleRotated();
        bench.Add(Vector3(0, 0, 0)).rotation = kHalfPi;
        bench.Frame();
        // The checks leave the sense of rotation open: each corner must still lie at ±0.5 in the
        // plane z = 0.
        for (int i = 0; i < 4; ++i) {
            const Vector3& c = bench.Corner(i);
            EXPECT_NEAR(c.z, 0.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(c.x), 0.5f, 1e-5f);
            EXPECT_NEAR(std::fabs(c.y), 0.5f, 1e-5f);
        }
        // A move to a neighbouring corner changes one coordinate by 1, well above 0.5, while an
        // unturned quad gives 0.
        EXPECT_GT(std::fabs(bench.Corner(0).x - (-0.5f)) + std::fabs(bench.Corner(0).y - 0.5f), 0.5f)
            << "corner 0 moved";
        ExpectUV(bench.UV(0), 0, 0, "uvs stay");
    }
    {
        RendererBench bench;
        bench.Settings().billboardType.value = 2;  // ORIENTED_SELF, a particle at rest
        // This type takes an axis from the particle's own direction, which is zero here. The quad
        // therefore has no extent, and its four corners fall together on the particle's position.
        bench.Add(Vector3(1, 2, 3));
        bench.Frame();
        for (int i = 0; i < 4; ++i) {
            ExpectBillboardVector(bench.Corner(i), Vector3(1, 2, 3), "collapsed corner " + std::to_string(i));
        }
    }
}

// Once the renderer has been told of a resize it looks at each particle. The one with
// ownDimensions gets its width of 3, the other the system's default of 1.
TEST(ParticleBillboardRendererTest, ParticlesWithoutOwnSizeUseTheDefaultOnceSizesVary) {
    RendererBench bench;
    // Without this notice the renderer would go on treating all sizes as the default one.
    bench.renderer->OnParticleResized();
    EFxParticle& grown = bench.Add(Vector3(0, 0, 0));
    grown.ownDimensions = true;
    grown.width = 3.0f;
    grown.height = 3.0f;
    bench.Add(Vector3(5, 0, 0));
    // The quad axes depend on the facing mode, so the sizes are checked with and without accurate
    // facing.
    for (bool accurate : {false, true}) {
        bench.Settings().billboardAccurateFacing.value = accurate;
        bench.Frame();
        ASSERT_EQ(bench.renderer->GetWrittenCount(), 2u);
        EXPECT_NEAR(Distance(bench.Corner(1), bench.Corner(0)), 3.0f, 1e-4f)
            << "own width, accurate " << accurate;
        EXPECT_NEAR(Distance(bench.Corner(5), bench.Corner(4)), 1.0f, 1e-4f)
            << "default width, accurate " << accurate;
        EXPECT_NEAR(Distance(bench.Corner(4), bench.Corner(6)), 1.0f, 1e-4f)
            << "default height, accurate " << accurate;
    }
    EXPECT_FALSE(bench.renderer->AllDefaultSize()) << "after the first resize notice, for good";
}

// The particle at x = 100 is far outside the view of a camera only 3 units away. It costs 6 of the
// 18 indices when culling is on.
TEST(ParticleBillboardRendererTest, CullingSkipsQuadsOutsideTheFrustumOnlyWhenAsked) {
    RendererBench bench;
    bench.Add(Vector3(0, 0, 0));
    bench.Add(Vector3(100, 0, 0));
    bench.Add(Vector3(0, 0, 1));
    bench.Frame(false);
    EXPECT_EQ(bench.renderer->GetWrittenCount(), 3u);
    EXPECT_EQ(bench.IndexCount(), 18);
    bench.Frame(true);
    EXPECT_EQ(bench.renderer->GetWrittenCount(), 2u);
    EXPECT_EQ(bench.IndexCount(), 12) << "the skipped quad is not drawn";
    // Written quads are packed without gaps: the third particle takes the slot of the skipped
    // second, corners 4 to 7. A quad's slot is therefore not its particle's place in the list.
    ExpectBillboardVector(bench.Corner(4), Vector3(-0.5f, 0.5f, 1), "the third particle follows the first");
}

// The box spans the particles' positions and is not widened by half a quad: min x is -1, not -1.5.
// The radius is the greatest distance of a position from the origin, here that of (-1, 0, 5), √26,
// and not that of the box corner (1, 2, 5), √30.
TEST(ParticleBillboardRendererTest, BoundsKeepTheLastFrameAndTheFarBound) {
    RendererBench bench;
    bench.Add(Vector3(1, 2, 3));
    bench.Add(Vector3(-1, 0, 5));
    bench.Frame();
    Geometry::BoundingBox box = bench.renderer->GetLocalBounds();
    ExpectBillboardVector(box.min, Vector3(-1, 0, 3), "min");
    ExpectBillboardVector(box.max, Vector3(1, 2, 5), "max");
    EXPECT_NEAR(bench.renderer->GetBoundingRadius(), std::sqrt(26.0f), 1e-5f);
    // An empty frame writes and draws nothing and keeps the bounds.
    bench.list.clear();
    bench.Frame();
    EXPECT_EQ(bench.renderer->GetWrittenCount(), 0u);
    EXPECT_EQ(bench.IndexCount(), 0);
    EXPECT_EQ(bench.renderer->GetMesh()->primitiveCount, 0);
    // An empty frame counts as a successful draw, in contrast to a renderer without a transform
    // group, for which Draw returns false.
    EXPECT_TRUE(bench.renderer->Draw(bench.camera, nullptr)) << "nothing to draw";
    ExpectBillboardVector(bench.renderer->GetLocalBounds().min, Vector3(-1, 0, 3), "kept min");
    ExpectBillboardVector(bench.renderer->GetLocalBounds().max, Vector3(1, 2, 5), "kept max");
    // Beyond 1 000 000 units the other bound stays at the far bound.
    bench.Add(Vector3(2000000.0f, -3000000.0f, 0));
    bench.Frame();
    box = bench.renderer->GetLocalBounds();
    // In x the single position 2 000 000 raises the maximum but lies above the starting minimum of
    // 1 000 000, which therefore stays. In y, -3 000 000 lowers the minimum and leaves the maximum
    // at -1 000 000.
    EXPECT_EQ(box.min.x, 1000000.0f);
    EXPECT_EQ(box.max.x, 2000000.0f);
    EXPECT_EQ(box.min.y, -3000000.0f);
    EXPECT_EQ(box.max.y, -1000000.0f);
}

// The shaders, blending and cloud texture are in place after a frame even though the test set none
// of them.
TEST(ParticleBillboardRendererTest, TheFirstFrameGivesTheDefaultMaterialAndTexturePathsChangeIt) {
    RendererBench bench;
    bench.Add(Vector3(0, 0, 0));
    bench.Frame();
    // The pointer is kept for the whole test, so the later checks look at the same material after
    // the texture path has changed it.
    Resource::PropertyMaterial* material = bench.renderer->GetMaterialProperty();
    EXPECT_STREQ(material->pixelShader.value.GetText(), "ParticleDefault");
    EXPECT_STREQ(material->vertexShader.value.GetText(), "ParticleDefault");
    EXPECT_EQ(material->depthWriteMask.value, 0);
    EXPECT_EQ(material->alphaBlending.value, 1);
    EXPECT_STREQ(material->textureDiffuse.value.GetRelative().GetText(),
                 "ParticleSystem/ParticleCloudBlack.png");
    EXPECT_EQ(material->textureDiffuse.value.GetAlias(),
              FileIO::Path::EngineData("ParticleSystem/ParticleCloudBlack.png").GetAlias());
    const FileIO::Path own = FileIO::Path::EngineData("textures/sun.png");
    // Setting a texture path also resets culling, blending and depth comparison, not just the
    // texture.
    bench.renderer->SetTexturePath(own);
    EXPECT_EQ(material->cullBackFace.value, 0);
    EXPECT_EQ(material->alphaBlending.value, 2);
    EXPECT_EQ(material->depthFunc.value, 0);
    EXPECT_STREQ(bench.renderer->GetTexturePath().GetRelative().GetText(), "textures/sun.png");
    // The frame must not apply its default material a second time, which would put blending back
    // to 1.
    bench.Frame();
    EXPECT_EQ(material->alphaBlending.value, 2) << "a later frame keeps the user's blending";
}

// Rectangle i lies in row i / 2 and column i % 2 of the 2 × 2 grid. Index 2 is row 1, column 0,
// hence left 0, top 0.5, right 0.5, bottom 1.
TEST(ParticleBillboardRendererTest, TextureGridsGiveRectanglesRowByRowAndStrayIndicesTheFirst) {
    RendererBench bench;
    bench.renderer->SetTextureGrid(2, 2);
    const float expected[4][4] = {
        {0, 0, 0.5f, 0.5f}, {0.5f, 0, 1, 0.5f}, {0, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 1, 1}};
    ASSERT_EQ(bench.renderer->TextureRects().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Particle::BillboardRect& r = bench.renderer->TextureRects()[size_t(i)];
        EXPECT_EQ(r.left, expected[i][0]) << i;
        EXPECT_EQ(r.top, expected[i][1]) << i;
        EXPECT_EQ(r.right, expected[i][2]) << i;
        EXPECT_EQ(r.bottom, expected[i][3]) << i;
    }
    bench.renderer->SetTextureGrid(0, 3);
    EXPECT_EQ(bench.renderer->TextureRects().size(), 3u) << "0 rows count as 1";
    // Brings back the four rectangles, so that 3 is the last valid index and 4 the first one past
    // the end.
    bench.renderer->SetTextureGrid(2, 2);
    EFxBillboard billboard;
    const struct {
        uint16_t index;
        float u, v;
    } cases[] = {{3, 0.5f, 0.5f}, {4, 0, 0}, {900, 0, 0}};
    // Index 3 puts corner 0 at the rectangle's upper left, (0.5, 0.5). The indices 4 and 900 fall
    // back to rectangle 0, so a stray index cannot read outside the list.
    for (const auto& c : cases) {
        billboard.TextureIndex = c.index;
        // Feeds one billboard without a particle: the frame is opened with the number expected,
        // filled, and then closed.
        bench.renderer->BeginFrameBillboards(1);
        bench.renderer->AddBillboardToFrame(billboard);
        bench.renderer->EndFrameBillboards();
        ExpectUV(bench.UV(0), c.u, c.v, "texture index " + std::to_string(c.index));
    }
}

// Without accurate facing, types 0 to 2 give mode 0 and types 3 and 4 give mode 1; accurate facing
// gives mode 1 for both types tried with it. The mode is worked out from the settings at the call,
// so no frame is needed in between.
TEST(ParticleBillboardRendererTest, TheSortModeFollowsTypeAndFacing) {
    RendererBench bench;
    const struct {
        int type;
        bool accurate;
        int mode;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 0}, {3, false, 1},
                 {4, false, 1}, {0, true, 1},  {2, true, 1}};
    for (const auto& c : cases) {
        bench.Settings().billboardType.value = c.type;
        bench.Settings().billboardAccurateFacing.value = c.accurate;
        EXPECT_EQ(bench.renderer->GetSortMode(), c.mode) << "type " << c.type << ", accurate " << c.accurate;
    }
}

TEST(ParticleBillboardRendererTest, ASystemAdoptsTheRendererItsContainerHoldsElseMakesOne) {
    for (bool present : {true, false}) {
        ParticleScene made(0, 8);
        // An existing renderer has to be in the container before the first Update, which is when
        // the system looks for one.
        Component::ContainerComponent* existing =
            present ? made.holder->CreateComponent(EngineNames::EFxBillboardParticleRenderer) : nullptr;
        made.system->Update();
        int renderers = 0;
        Component::ContainerComponent* found = nullptr;
        // Counts the renderers instead of stopping at the first, so a second one made beside the
        // existing renderer would be noticed.
        for (int i = 0; i < made.holder->GetComponentCount(); ++i) {
            if (made.holder->GetComponent(i)->IsKindOf(EngineNames::EFxBillboardParticleRenderer)) {
                ++renderers;
                found = made.holder->GetComponent(i);
            }
        }
        EXPECT_EQ(renderers, 1) << "present " << present;
        auto* renderer = dynamic_cast<EFxBillboardParticleRenderer*>(found);
        ASSERT_NE(renderer, nullptr);
        if (present) {
            EXPECT_EQ(found, existing);
        }
        // The cast brings the pointer to the base type that GetRenderer returns, so the comparison
        // holds even if that base lies at an offset inside the object.
        EXPECT_EQ(made.system->GetRenderer(), static_cast<Particle::ParticleSystemRenderer*>(renderer));
        EXPECT_TRUE(renderer->IsExternalData()) << "bound, present " << present;
    }
}

TEST(ParticleBillboardRendererTest, WithoutAMainComponentNoCameraFrameIsBuiltAndNothingDrawn) {
    RendererBench bench;
    // A renderer alone in a container without a transform group.
    Component::Container* bare = new Component::Container;
    bench.made.scene.root->AppendChild(bare);
    auto* lone = static_cast<EFxBillboardParticleRenderer*>(
        bare->CreateComponent(EngineNames::EFxBillboardParticleRenderer));
    ASSERT_NE(lone, nullptr);
    lone->SetPoolSize(4);
    // The camera is stored even though its frame cannot be computed. The camera position therefore
    // stays at zero instead of becoming (0, 0, -3).
    lone->SetCamera(bench.camera);
    EXPECT_EQ(lone->GetCamera(), bench.camera) << "the camera is recorded";
    ExpectBillboardVector(lone->CameraPosition(), Vector3(0, 0, 0), "no camera frame");
    EXPECT_FALSE(lone->Draw(bench.camera, nullptr)) << "nothing drawn without a transform group";
}
