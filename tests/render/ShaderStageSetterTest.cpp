// The stage setters of a shader and the program setters that stand for them: each program setter
// leaves both stages' constant images, written flags and its answer exactly as the same setter
// called on the vertex stage and then on the pixel stage does; and the rigid mesh's drawer zeroes
// the matrix-palette switch in each stage that declares it, as the stage setter does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Object/RigidMeshDrawer.h"
#include "Resource/ResourceShaderHandles.h"
#include "ShaderTestSupport.h"
#include "foundation/Color.h"
#include "foundation/Matrix.h"
#include "foundation/Vector3.h"
#include "foundation/Vector4.h"
#include "render/Shader.h"
#include "render/ShaderProgram.h"

namespace stage_setter_test {

using namespace Tovra;
using namespace Tovra::Renderer;
using BasicType::InternString;

// Some constants only in one stage, some in both; every one is read, so that each stage keeps it.
const char* kStagesVertex = R"(
struct VS_INPUT { float3 Position : POSITION; };
cbuffer SHADER_EXTERN { float4x4 Move; float4x4 Palette[3]; float3 Dir; float Gain; float4 ClipPlane; float4 Shared; float4 UseMatrixPalette; };
float4 VS(VS_INPUT input) : SV_POSITION {
    float4 p = mul(float4(input.Position, 1.0), Move);
    return p + (mul(p, Palette[2]) + float4(Dir, Gain) + ClipPlane + Shared + UseMatrixPalette) * 0;
}
)";

// Gain and Shared are declared in both stages but after different members, so a program setter has
// to find their place in each stage separately. Tint and Table exist only here.
const char* kStagesPixel = R"(
cbuffer SHADER_EXTERN { float4 Tint; float4 Table[4]; float Gain; float4 Shared; };
float4 PS(float4 pos : SV_POSITION) : SV_Target { return Tint + Table[3] * Gain + Shared; }
)";

// A copy of everything a setter may touch, so two ways of writing can be compared after the stages
// have been cleared and written again.
struct StageImages {
    std::vector<uint8_t> vertex;
    std::vector<uint8_t> pixel;
    std::vector<bool> vertexWritten;
    std::vector<bool> pixelWritten;
    bool answer = false;
    bool operator==(const StageImages& o) const {
        return vertex == o.vertex && pixel == o.pixel && vertexWritten == o.vertexWritten &&
               pixelWritten == o.pixelWritten && answer == o.answer;
    }
};

// One flag per uniform in the stage's own order, so two results compare position by position only
// when they come from the same stage.
std::vector<bool> Written(ShaderImpl& stage) {
    std::vector<bool> flags;
    for (int i = 0; i < stage.uniforms.GetCount(); ++i)
        flags.push_back(stage.uniforms.Assigned(stage.uniforms[i]));
    return flags;
}

// Loads one program whose two stages share some constants and not others, and lets a test record
// what any write leaves in both of them.
class ShaderStageSetterTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        // The base class must come first: it creates the device and the render context and sets
        // the folder that WriteShader writes to and the load reads from.
        GpuShaderTest::SetUp();
        WriteShader("Stages", kStagesVertex, kStagesPixel);
        // Made once the render context exists.
        handle = std::make_unique<Resource::ResourceShaderProgram>();
        // One name serves both stages, since WriteShader stored Stages.Vertex.hls and
        // Stages.Pixel.hls.
        handle->Load(InternString("Stages"), InternString("Stages"));
        program = handle->GetProgram();
        ASSERT_NE(program, nullptr);
        vs = program->GetImpl()->GetVertexObject();
        ps = program->GetImpl()->GetPixelObject();
        ASSERT_TRUE(vs != nullptr && ps != nullptr);
    }
    // Both images cleared, then the write; what it left.
    StageImages After(const std::function<bool()>& write) {
        // Clearing first makes each snapshot depend on its own write alone. Without it, bytes left
        // by the first of two compared writes could hide that the second wrote nothing.
        vs->ClearConstants();
        ps->ClearConstants();
        StageImages out;
        out.answer = write();
        out.vertex = vs->uniforms.cpuCopy;
        out.pixel = ps->uniforms.cpuCopy;
        out.vertexWritten = Written(*vs);
        out.pixelWritten = Written(*ps);
        return out;
    }

    void TearDown() override {
        // The program must go before the base class takes the context down, because that teardown
        // expects the device to have no references left.
        handle.reset();
        GpuShaderTest::TearDown();
    }

    std::unique_ptr<Resource::ResourceShaderProgram> handle;
    ShaderProgram* program = nullptr;
    // Borrowed from the program, as is the pixel stage below; neither is usable once the handle is
    // reset.
    ShaderObjectVertex* vs = nullptr;
    ShaderObjectPixel* ps = nullptr;
};

TEST_F(ShaderStageSetterTest, EachProgramSetterWritesWhatTheStageSettersWrite) {
    Math3D::Matrix move;
    // Every element differs, so one that lands in the wrong place shows in the bytes.
    for (int i = 0; i < 16; ++i)
        move.m[i] = static_cast<float>(i + 1);
    Math3D::Matrix palette[3];
    // The hundreds give the matrix and the rest the element: element 5 of matrix 2 is 205. A
    // matrix written to the wrong slot is therefore noticed.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 16; ++i)
            palette[k].m[i] = static_cast<float>(100 * k + i);
    const Math3D::Vector4 table[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const InternString gain("Gain"), dir("Dir"), shared("Shared"), tint("Tint"), moveName("Move"),
        paletteName("Palette"), tableName("Table"), nothing("Nothing");

    // Per setter: the program's call, and the stage's call made on each stage.
    struct Case {
        const char* what;
        std::function<bool(ShaderProgram&)> onProgram;
        // Called once on the vertex stage and once on the pixel stage; a stage that does not
        // declare the name has to leave its image alone.
        std::function<bool(ShaderImpl&)> onStage;
        bool answer;
    };
    // The lambdas refer to the locals above, which live as long as the table. The values in the
    // declared cases are not all zero, because the last check of the loop needs a visible change.
    // SetBytes copies the four bytes of table[1].y, the float 6, into Gain.
    const Case cases[] = {
        {"SetFloat in both stages", [&](ShaderProgram& p) { return p.SetFloat(gain, 2.5f); },
         [&](ShaderImpl& s) { return s.SetFloat(gain, 2.5f); }, true},
        {"SetVector3, vertex only",
         [&](ShaderProgram& p) { return p.SetVector3(dir, Math3D::Vector3(1, 2, 3)); },
         [&](ShaderImpl& s) { return s.SetVector3(dir, Math3D::Vector3(1, 2, 3)); }, true},
        {"SetVector4 in both",
         [&](ShaderProgram& p) { return p.SetVector4(shared, Math3D::Vector4(4, 5, 6, 7)); },
         [&](ShaderImpl& s) { return s.SetVector4(shared, Math3D::Vector4(4, 5, 6, 7)); }, true},
        {"SetColor, pixel only",
         [&](ShaderProgram& p) { return p.SetColor(tint, Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f)); },
         [&](ShaderImpl& s) { return s.SetColor(tint, Math3D::Color(0.1f, 0.2f, 0.3f, 0.4f)); }, true},
        {"SetClipPlane", [&](ShaderProgram& p) { return p.SetClipPlane(Math3D::Vector4(0, 1, 0, -2)); },
         [&](ShaderImpl& s) { return s.SetClipPlane(Math3D::Vector4(0, 1, 0, -2)); }, true},
        {"SetMatrix", [&](ShaderProgram& p) { return p.SetMatrix(moveName, move); },
         [&](ShaderImpl& s) { return s.SetMatrix(moveName, move); }, true},
        {"SetMatrixArray", [&](ShaderProgram& p) { return p.SetMatrixArray(paletteName, palette, 3); },
         [&](ShaderImpl& s) { return s.SetMatrixArray(paletteName, palette, 3); }, true},
        {"SetVector4Array", [&](ShaderProgram& p) { return p.SetVector4Array(tableName, table, 4); },
         [&](ShaderImpl& s) { return s.SetVector4Array(tableName, table, 4); }, true},
        {"SetBytes", [&](ShaderProgram& p) { return p.SetBytes(gain, &table[1].y, 4); },
         [&](ShaderImpl& s) { return s.SetBytes(gain, &table[1].y, 4); }, true},
        {"a name neither stage declares", [&](ShaderProgram& p) { return p.SetFloat(nothing, 1.0f); },
         [&](ShaderImpl& s) { return s.SetFloat(nothing, 1.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StageImages byProgram = After([&] { return c.onProgram(*program); });
        // Both calls are made before their answers are joined. Written as one expression, the ||
        // would skip the pixel stage whenever the vertex stage answers true, and Gain would reach
        // only one image.
        const StageImages byStages = After([&] {
            const bool vertex = c.onStage(*vs);
            const bool pixel = c.onStage(*ps);
            return vertex || pixel;
        });
        // The fixed answer catches the case where the program and the stages agree but are both
        // wrong.
        EXPECT_EQ(byProgram.answer, c.answer);
        EXPECT_TRUE(byProgram == byStages);
        // Compares each image with zeros of the same length, which is what the clearing left
        // before the write.
        const bool changed = byProgram.vertex != std::vector<uint8_t>(byProgram.vertex.size(), 0) ||
                             byProgram.pixel != std::vector<uint8_t>(byProgram.pixel.size(), 0);
        EXPECT_EQ(changed, c.answer) << "a declared name changes an image, an unknown one neither";
    }
}

TEST_F(ShaderStageSetterTest, TheRigidMeshDrawerZeroesTheMatrixPaletteSwitchInEachStage) {
    const InternString name("UseMatrixPalette");
    const StageImages byStages = After([&] {
        const bool vertex = vs->SetVector4(name, Math3D::Vector4(0, 0, 0, 0));
        // The pixel source does not declare this name, so its image has to stay cleared.
        const bool pixel = ps->SetVector4(name, Math3D::Vector4(0, 0, 0, 0));
        return vertex || pixel;
    });
    // The ones written first are what give the test its force: on a cleared image, a drawer that
    // wrote nothing would leave the same zeros as one that works.
    const StageImages byDrawer = After([&] {
        // A value left by an earlier draw, then the drawer's constants.
        vs->SetVector4(name, Math3D::Vector4(1, 1, 1, 1));
        RigidMeshDrawer drawer;
        drawer.ApplyShaderConstants(*program);
        // A fixed value, as the drawer's call gives nothing to compare; that is why the checks
        // below go field by field instead of using the whole comparison.
        return true;
    });
    EXPECT_TRUE(byStages.answer) << "the vertex stage declares it";
    EXPECT_EQ(byDrawer.vertex, byStages.vertex);
    EXPECT_EQ(byDrawer.pixel, byStages.pixel);
    EXPECT_EQ(byDrawer.vertexWritten, byStages.vertexWritten);
}

}  // namespace stage_setter_test
