// The camera's constants read back from the constant images of programs that declare different
// sets of them, drawn with in turns (more programs than the camera keeps answers for), and from a
// program rebuilt to declare another set.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "WorldGpuFixture.h"
#include "WorldTestSupport.h"
#include "Scene/DeclaredConstants.h"
#include "render/ShaderComponentLink.h"

using namespace Tovra;
using namespace Tovra::Scene;
using namespace WorldTest;

namespace {

// Pixel-stage constant blocks, each with an expression that keeps every constant of it.
struct ConstantSet {
    // Pasted as is into the pixel stage's SHADER_EXTERN buffer.
    const char* block;
    // Returned by the pixel shader, so it must come out as a float4: a matrix is indexed to one
    // row, as in Proj[0].
    const char* use;
};

// The tests refer to these entries by position: 0 and 2 for the rebuild, 6 as the set without
// camera constants, 8 for a literal mask, and lists such as 1, 2, 3, 7, 9, 10. Append new sets at
// the end; inserting or reordering changes what those checks mean.
const ConstantSet kSets[] = {
    {"float4x4 Proj; float4x4 ProjInverse;", "Proj[0] + ProjInverse[1]"},
    {"float4x4 View; float4x4 ViewInverse; float4 CameraPos;", "View[0] + ViewInverse[1] + CameraPos"},
    {"float4x4 ViewProj; float4x4 ViewProjInverse; float4 FarPlane; float4 NearPlane;",
     "ViewProj[0] + ViewProjInverse[1] + FarPlane + NearPlane"},
    {"float4 DrawPhase; float4 ClipPlane; float4 CameraDir; float4 FocusingDistance;",
     "DrawPhase + ClipPlane + CameraDir + FocusingDistance"},
    {"float4 BackgroundType; float4 EnvMapProjection; float4x4 LightViewInDeferred;",
     "BackgroundType + EnvMapProjection + LightViewInDeferred[2]"},
    {"float4x4 LightProjInDeferred; float4 Other;", "LightProjInDeferred[3] + Other"},
    {"float4 Other;", "Other"},
    {"float4x4 Proj; float4 CameraPos; float4 Other;", "Proj[1] + CameraPos + Other"},
    {"float4 FarPlane; float4 Other;", "FarPlane + Other"},
    {"float4x4 ViewInverse; float4 DrawPhase;", "ViewInverse[3] + DrawPhase"},
    {"float4 ShadowMapInfo; float4x4 ShadowMapMatrix; float4 CameraPos;",
     "ShadowMapInfo + ShadowMapMatrix[1] + CameraPos"},
};
constexpr int kSetCount = sizeof kSets / sizeof kSets[0];

class CameraConstantsTest : public WorldGpuTest {
protected:
    // Members of a fixture are destroyed only after TearDown, so the programs are dropped here by
    // hand, while what the base fixture set up still stands.
    void TearDown() override {
        programs.clear();
        WorldGpuTest::TearDown();
    }

    // Writes the two stage sources for one name into the test folder. Writing the same name again
    // replaces the sources, which is how the rebuild case swaps the constants under an existing
    // program.
    void WriteProbe(const std::string& name, const ConstantSet& set) {
        // The vertex stage declares none of the camera's constants, so what a program declares of
        // them depends on the pixel block alone. Multiplying Unused by 0 refers to it without
        // shifting the position.
        const std::string vertex =
            "struct VS_INPUT { float3 Position : POSITION; };\n"
            "cbuffer SHADER_EXTERN { float4 Unused; };\n"
            "float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0) + Unused * 0; }\n";
        const std::string pixel = std::string("cbuffer SHADER_EXTERN { ") + set.block + " };\n" +
                                  "float4 PS(float4 pos : SV_POSITION) : SV_Target { return " + set.use +
                                  "; }\n";
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before a load reads them.
        std::ofstream(folder + "/" + name + ".Vertex.hls", std::ios::binary) << vertex;
        std::ofstream(folder + "/" + name + ".Pixel.hls", std::ios::binary) << pixel;
    }

    // The resource stays in programs and the caller only borrows the returned pointer. Holding
    // resources by unique_ptr keeps their addresses fixed while the vector grows. The result can
    // be null, so check it before use.
    Renderer::ShaderProgram* Load(const std::string& name, const ConstantSet& set) {
        WriteProbe(name, set);
        programs.push_back(std::make_unique<Resource::ResourceShaderProgram>());
        programs.back()->Load(BasicType::InternString(name.c_str()), BasicType::InternString(name.c_str()));
        return programs.back()->GetProgram();
    }

    // The bytes of a named constant in the pixel stage's image; empty when the stage lacks it.
    static std::vector<float> Image(Renderer::ShaderProgram& program, const char* name, int floats) {
        const Renderer::ShaderUniformArray& u = program.GetImpl()->GetPixelObject()->uniforms;
        const int at = u.IndexOf(BasicType::InternString(name));
        // An absent constant gives an empty vector rather than zeros, so the caller can tell "not
        // declared" from "declared but never written".
        if (at < 0)
            return {};
        // The offset counts bytes into the CPU copy, and each float takes 4. The caller must not
        // ask for more floats than the constant holds; fewer is fine, as with the three compared
        // for the float4 CameraPos.
        std::vector<float> out(size_t(floats), 0.0f);
        std::memcpy(out.data(), u.cpuCopy.data() + u[at].offset, size_t(floats) * 4);
        return out;
    }

    // Clears what the program holds, applies the camera and checks each declared constant; the
    // count of those declared. Through a link set as a draw applies it: no clear, and the program
    // keeps what the camera wrote while the camera has nothing new.
    static int ExpectCameraWrites(Camera& camera, Renderer::ShaderProgram& program,
                                  const std::string& label, bool throughLinkSet = false) {
        if (throughLinkSet) {
            // The image is deliberately left as the last draw made it, so a changed constant that
            // the camera fails to rewrite still shows its old value and fails the comparison.
            Renderer::ShaderComponentLinkSet links;
            links.Add(&camera);
            links.Apply(program, 0);
        } else {
            Renderer::ShaderUniformArray& u = program.GetImpl()->GetPixelObject()->uniforms;
            // Zeroed so that a value left by an earlier check can't pass for one written now.
            std::fill(u.cpuCopy.begin(), u.cpuCopy.end(), uint8_t(0));
            camera.ApplyShaderConstants(program);
        }
        // Gives the matrix as the constant image holds it, transposed: for r = 0 and c = 3,
        // m.m[12] lands in t[3].
        const auto matrix = [](const Math3D::Matrix& m) {
            std::vector<float> t(16);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    t[size_t(r * 4 + c)] = m.m[c * 4 + r];
            return t;
        };
        // Expected values are taken from the camera's state at the time of the call, so the same
        // table serves before and after a change.
        const Math3D::Matrix projection = camera.GetProjectionMatrix();
        const Math3D::Vector3 position = camera.GetTransformGroup()->GetPosition();
        const Math3D::Vector3 direction = camera.GetTransformGroup()->GetDirection();
        const struct {
            const char* name;
            // Its length also sets how many floats are read back: 16 for a matrix, 3 for
            // CameraPos, 1 for FarPlane.
            std::vector<float> value;
        } expected[] = {
            {"Proj", matrix(projection)},
            {"ProjInverse", matrix(projection.Inverse())},
            {"View", matrix(camera.mainTransform.view.view)},
            {"ViewInverse", matrix(camera.mainTransform.view.inverseView)},
            {"ViewProj", matrix(camera.mainTransform.viewProjection)},
            {"ViewProjInverse", matrix(camera.mainTransform.viewProjection.Inverse())},
            {"LightViewInDeferred", matrix(camera.deferredLightTransform.view.view)},
            {"LightProjInDeferred", matrix(camera.deferredLightTransform.projection.projection)},
            {"CameraPos", {position.x, position.y, position.z}},
            {"CameraDir", {direction.x, direction.y, direction.z}},
            {"FarPlane", {camera.property.farViewPlane.value}},
            {"NearPlane", {camera.property.nearViewPlane.value}},
            {"FocusingDistance", {camera.property.focusingDistance.value}},
            {"ClipPlane", {0, 0, 0, 3.4028235e38f}},
            {"DrawPhase", {float(camera.drawPhase), 0, 0, 0}},
            {"BackgroundType", {float(camera.property.backgroundType.value), 0, 0, 0}},
            {"EnvMapProjection",
             {camera.GetEnvironmentProjection().x, camera.GetEnvironmentProjection().y,
              camera.GetEnvironmentProjection().z, camera.GetEnvironmentProjection().w}},
            // Outside the shadow pass: no map, its depth range and the extent's depth.
            {"ShadowMapInfo", {0, camera.shadowMap.shadowMapDepthMax.value, camera.shadowExtent.z, 0}},
            {"ShadowMapMatrix", matrix(camera.shadowMapMatrix)},
        };
        int found = 0;
        for (const auto& e : expected) {
            const std::vector<float> got = Image(program, e.name, int(e.value.size()));
            // Skipping undeclared constants lets one table serve all the sets. The returned count
            // guards against a check that compared nothing.
            if (got.empty())
                continue;
            ++found;
            // Floats are compared exactly, without a tolerance. A mismatch doesn't stop the loop,
            // so the remaining constants are still reported.
            EXPECT_EQ(e.value, got) << label << ": " << e.name;
        }
        return found;
    }

    std::vector<std::unique_ptr<Resource::ResourceShaderProgram>> programs;
};

// Draws each program in turn, then changes the camera between draws of one program, then rebuilds
// a program with other constants. Each step targets a way in which remembered answers or values
// could go stale.
TEST_F(CameraConstantsTest, EachProgramGetsEveryCameraConstantItDeclaresDrawnInTurnsAndRebuilt) {
    WorldScene scene;
    Container* eye = scene.Child();
    // No component of this position, or of the direction towards (0, 1, 0), is zero, so a
    // component left at the cleared 0 is noticed.
    Place(eye, 3, 4, -5);
    GroupOf(eye)->LookAt(Math3D::Vector3(3, 4, -5), Math3D::Vector3(0, 1, 0), Math3D::Vector3(0, 1, 0));
    Camera* camera = scene.AddCamera(eye);
    // The far, near and focus values differ from one another and from zero, so a swapped or
    // unwritten constant shows.
    camera->property.farViewPlane.value = 321.0f;
    camera->property.nearViewPlane.value = 0.25f;
    camera->property.focusingDistance.value = 7.5f;
    camera->drawPhase = 4;
    ASSERT_TRUE(camera->SetupView(64, 48));

    std::vector<Renderer::ShaderProgram*> loaded;
    for (int i = 0; i < kSetCount; ++i) {
        loaded.push_back(Load("Probe" + std::to_string(i), kSets[i]));
        ASSERT_NE(nullptr, loaded.back()) << i;
        // The rounds below dereference these pointers, so a program that failed to build must end
        // the test here.
        ASSERT_TRUE(loaded.back()->GetImpl() && loaded.back()->GetImpl()->IsComplete()) << i;
    }
    // Three rounds over more programs than the camera keeps answers for, then back and forth.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kSetCount; ++i) {
            // With eleven sets, each program comes round again only after ten others have been
            // drawn.
            const int found = ExpectCameraWrites(
                *camera, *loaded[size_t(i)], "round " + std::to_string(round) + " set " + std::to_string(i));
            // Set 6 declares none of the camera's constants.
            EXPECT_EQ(i != 6, found > 0) << i;
        }
    for (int i : {0, 1, 0, 1, 9, 0})
        ExpectCameraWrites(*camera, *loaded[size_t(i)], "back and forth, set " + std::to_string(i));

    // The camera moved and its values changed between two draws of the same program: the second
    // draw writes the new values.
    const struct {
        const char* label;
        // Each change receives both the camera and its container and uses just one. The lambdas
        // capture nothing, so they convert to plain function pointers.
        void (*change)(Camera&, Container*);
    } changes[] = {
        {"moved", [](Camera&, Container* at) { Place(at, -2, 6, 9); }},
        {"turned",
         [](Camera&, Container* at) {
             // Turns in place: the current position is passed back in, so the direction changes
             // while CameraPos stays.
             GroupOf(at)->LookAt(GroupOf(at)->GetPosition(), Math3D::Vector3(5, 0, 1),
                                 Math3D::Vector3(0, 1, 0));
         }},
        {"far plane", [](Camera& c, Container*) { c.property.farViewPlane.value = 77.0f; }},
        {"focus", [](Camera& c, Container*) { c.property.focusingDistance.value = 2.25f; }},
        {"phase", [](Camera& c, Container*) { c.drawPhase = 3; }},
        {"shadow matrix", [](Camera& c, Container*) { c.shadowMapMatrix.m[5] = 9.5f; }},
        {"shadow extent", [](Camera& c, Container*) { c.shadowExtent.z = 41.0f; }},
    };
    for (const auto& change : changes)
        for (int i : {1, 2, 3, 7, 9, 10}) {
            ExpectCameraWrites(*camera, *loaded[size_t(i)], std::string("before ") + change.label);
            ExpectCameraWrites(*camera, *loaded[size_t(i)], std::string("drawn before ") + change.label, true);
            change.change(*camera, eye);
            ASSERT_TRUE(camera->SetupView(64, 48));
            // Must stay ahead of the clearing check below. It runs on the image left by the draw
            // before the change, which the clear would wipe.
            ExpectCameraWrites(*camera, *loaded[size_t(i)], std::string("drawn after ") + change.label, true);
            ExpectCameraWrites(*camera, *loaded[size_t(i)], std::string("after ") + change.label);
        }

    // The same program rebuilt from a source that declares another set.
    WriteProbe("Probe0", kSets[2]);
    // The same ShaderProgram object is kept through the rebuild, so an answer remembered for its
    // address alone would still describe set 0.
    Renderer::ShaderProgram& rebuilt = *loaded[0];
    // The pixel stage is released and restored first, to pick up the rewritten source, and only
    // then the program that uses it.
    rebuilt.GetImpl()->GetPixel()->ReleaseDeviceObjects();
    rebuilt.GetImpl()->GetPixel()->RestoreDeviceObjects();
    rebuilt.RestoreDeviceObjects();
    // These two show that the rebuild took effect: set 2 declares ViewProj and not Proj, set 0 the
    // reverse.
    ASSERT_TRUE(rebuilt.HasUniform(EngineNames::ViewProj));
    ASSERT_FALSE(rebuilt.HasUniform(EngineNames::Proj));
    // Set 2 declares four camera constants where set 0 had two, so the count also tells the sets
    // apart.
    EXPECT_EQ(4, ExpectCameraWrites(*camera, rebuilt, "rebuilt"));
}

TEST_F(CameraConstantsTest, DeclaredConstantsAnswerAsTheProgramsDoAndNothingForAnIncompleteOne) {
    // The order fixes the bits of the mask: Proj is 1, Other 2, FarPlane 4 and Missing 8. No set
    // declares Missing, so its bit must stay clear.
    const BasicType::InternString names[] = {
        BasicType::InternString("Proj"), BasicType::InternString("Other"),
        BasicType::InternString("FarPlane"), BasicType::InternString("Missing")};
    std::vector<Renderer::ShaderProgram*> loaded;
    for (int i = 0; i < kSetCount; ++i)
        loaded.push_back(Load("Declared" + std::to_string(i), kSets[i]));
    DeclaredConstants declared;
    // The second round asks about the same programs again, so repeated answers are checked as well
    // as first ones.
    for (int round = 0; round < 2; ++round)
        for (int i = kSetCount - 1; i >= 0; --i) {
            uint32_t expected = 0;
            for (int n = 0; n < 4; ++n)
                if (loaded[size_t(i)]->HasUniform(names[n]))
                    expected |= 1u << n;
            EXPECT_EQ(expected, declared.Of(*loaded[size_t(i)], names, 4)) << round << " " << i;
        }
    // Literal masks that don't rely on HasUniform: set 0 has only Proj, giving 1; set 8 has Other
    // and FarPlane, giving 2 + 4 = 6.
    EXPECT_EQ(0x1u, declared.Of(*loaded[0], names, 4));
    EXPECT_EQ(0x6u, declared.Of(*loaded[8], names, 4));

    // A program whose stages were never found declares nothing.
    programs.push_back(std::make_unique<Resource::ResourceShaderProgram>());
    programs.back()->Load(BasicType::InternString("NoSuchProbe"), BasicType::InternString("NoSuchProbe"));
    // The load may yield no program object at all, in which case there is nothing to ask about.
    if (Renderer::ShaderProgram* missing = programs.back()->GetProgram()) {
        EXPECT_EQ(0u, declared.Of(*missing, names, 4));
    }
}

}  // namespace
