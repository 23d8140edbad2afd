// Specialised copies of the scene shaders: for every deciding value the copy
// a draw picks draws the same pixels as the general shader, a changed value
// picks another copy, and shaders that take no decision keep the general one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShaderTestSupport.h"
#include "Resource/ResourceShaderHandles.h"
#include "foundation/InternString.h"
#include "foundation/Matrix.h"
#include "foundation/Vector4.h"
#include "platform/gpu/Shaders.h"
#include "render/Shader.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/ShaderSource.h"
#include "render/ShaderVariants.h"
#include "render/VertexBuffer.h"

namespace {

using Tovra::BasicType::InternString;
using Tovra::Renderer::ShaderComponentLink;
using Tovra::Renderer::ShaderComponentLinkSet;
using Tovra::Renderer::ShaderObjectPixel;
using Tovra::Renderer::ShaderProgram;
using Tovra::Renderer::ShaderVariantKey;
using Tovra::Renderer::ShaderVariants;
using Tovra::Renderer::VertexBuffer;
using Tovra::Renderer::VertexBufferImpl;
namespace Gpu = Tovra::Gpu;
namespace Math3D = Tovra::Math3D;

// The constants of one draw: named vectors plus the light list.
struct VariantCaseLink : ShaderComponentLink {
    // The constants go in on each apply. Constants outside this method are left alone, so a test
    // that drops an entry from vectors relies on the program no longer using the old value at the
    // next draw.
    void ApplyShaderConstants(ShaderProgram& p) override {
        Math3D::Matrix identity;
        p.SetMatrix(InternString("World"), identity);
        p.SetMatrix(InternString("WorldInverse"), identity);
        p.SetMatrix(InternString("ViewProj"), identity);
        p.SetMatrix(InternString("ShadowMapMatrix"), identity);
        p.SetMatrix(InternString("LightViewInDeferred"), identity);
        p.SetMatrix(InternString("LightProjInDeferred"), identity);
        // Entries are set in list order, so when a name occurs twice the later value stands. Tests
        // use this to change one value of a finished case by appending to the list instead of
        // searching it.
        for (const auto& v : vectors)
            p.SetVector4(InternString(v.first.c_str()), v.second);
        // LightFactor has one entry more than the arrays beside it: the list is read up to the
        // first w of 0, so sixteen lights still need a seventeenth entry to end on.
        p.SetVector4Array(InternString("LightFactor"), lights, 17);
        p.SetVector4Array(InternString("LightColor"), colours, 16);
        p.SetVector4Array(InternString("LightFactorSpotDirection"), spotDirections, 16);
        p.SetVector4Array(InternString("LightFactorSpotFactor"), spotFactors, 16);
        // Bone 0 shrinks the quad and moves it right: the skinned path draws elsewhere.
        Math3D::Matrix bone;
        bone.Scaling(0.6f, 0.6f, 1);
        // Set after Scaling, so that call cannot write over it. With both, x from -1 to 1 becomes
        // -0.3 to 0.9 and y shrinks to -0.6 to 0.6, which leaves a border of the target that the
        // unskinned quad would cover.
        bone.m[12] = 0.3f;
        p.SetMatrixArray(InternString("MatrixPalette"), &bone, 1);
        if (diffuse)
            p.SetTexture(InternString("TextureDiffuse"), diffuse);
        if (shadow)
            p.SetTexture(InternString("TextureShadowMap"), shadow);
    }
    // Shader constant names with their values, in the order they are set. A constant that is
    // missing here is a case of its own: TextureInsteadOfColour is simply a draw without
    // DiffuseColor.
    std::vector<std::pair<std::string, Math3D::Vector4>> vectors;
    // The w of an entry gives the light's kind and also ends the list. FillLights writes just the
    // entries it has kinds for, so the rest must keep a w of 0 from their construction.
    Math3D::Vector4 lights[17];
    // The w carries the case's falloff value, which FillLights writes alike for each light of the
    // case.
    Math3D::Vector4 colours[16];
    Math3D::Vector4 spotDirections[16];
    Math3D::Vector4 spotFactors[16];
    // Borrowed from the fixture, which releases it in TearDown. A link left with null sets no
    // texture at all.
    Gpu::ShaderResourceView* diffuse = nullptr;
    Gpu::ShaderResourceView* shadow = nullptr;
};

// The kinds a case asks for; FillLights turns them into the w of the light entry: 1 for
// directional, 2 for point and 3 for spot.
enum VariantLight { kNoLight, kDirectional, kPoint, kSpot };

// One row of the table: the constants and lights of a draw, and what the test may expect of it.
// Fill copies a row into a link, so a test can alter the link and leave the row as it was.
struct VariantCase {
    const char* name;
    std::vector<std::pair<std::string, Math3D::Vector4>> vectors;
    // The position in this list is the light's index in the arrays of the link, and FillLights
    // derives position and colour from it. At most sixteen fit.
    std::vector<VariantLight> lights;
    float falloff;       // LightColor.w of point and spot lights
    bool pbrOnly;        // the deferred phases and physically based materials
    bool expectsColour;  // the frame is more than black
};

// The table is built anew at each call, so a caller that keeps an iterator or reference beyond one
// loop must hold the returned vector itself. The names Directional and SkinnedByThePalette are
// looked up by other tests and must stay.
std::vector<VariantCase> VariantCases() {
    // The alpha of 1 matters as well as the colour: the alpha of DiffuseColor is itself a deciding
    // value, and a later test changes it to 0 to get another copy.
    const Math3D::Vector4 orange(0.9f, 0.5f, 0.2f, 1);
    const std::pair<std::string, Math3D::Vector4> colour{"DiffuseColor", orange};
    const std::pair<std::string, Math3D::Vector4> camera{"CameraPos", Math3D::Vector4(0.3f, -0.2f, -2, 1)};
    const std::pair<std::string, Math3D::Vector4> ambient{"AmbientColor",
                                                          Math3D::Vector4(0.2f, 0.2f, 0.3f, 1)};
    const std::pair<std::string, Math3D::Vector4> ambientRate{"AmbientColorRate",
                                                              Math3D::Vector4(1, 0, 0, 0)};
    // The mode in x picks the copy, and the three fog cases differ in nothing else. From the
    // camera above, points of the quad are between 2.5 and about 3.06 away, which lies inside the
    // 2.4 to 3.2 given here, so the fog values act on a real range of distances.
    const auto fog = [](float mode) {
        return std::pair<std::string, Math3D::Vector4>{"FogFactor", Math3D::Vector4(mode, 2.4f, 3.2f, 0.6f)};
    };
    const std::pair<std::string, Math3D::Vector4> fogColour{"FogColor", Math3D::Vector4(0.4f, 0.8f, 0.1f, 1)};
    // The phase travels as a float in x. It has to be a whole number to become part of a key; a
    // fraction is left to the general shader.
    const auto phase = [](float p) {
        return std::pair<std::string, Math3D::Vector4>{"DrawPhase", Math3D::Vector4(p, 0, 0, 0)};
    };
    return {
        {"ShadowMapPhase", {phase(4), colour}, {kDirectional}, 0, false, true},
        {"AmbientOnly", {phase(0), colour, ambient, ambientRate}, {}, 0, false, true},
        {"Directional", {phase(0), colour, camera}, {kDirectional}, 0, false, true},
        {"PointQuadratic", {phase(0), colour, camera}, {kPoint}, 0, false, true},
        {"PointExponential", {phase(0), colour, camera}, {kPoint}, 1, false, true},
        {"PointLinear", {phase(0), colour, camera}, {kPoint}, 2, false, true},
        {"Spot", {phase(0), colour, camera}, {kSpot}, 0, false, true},
        {"AllKinds",
         {phase(0), colour, camera, ambient, ambientRate},
         {kSpot, kDirectional, kPoint},
         0,
         false,
         true},
        {"Specular",
         {phase(0),
          colour,
          camera,
          {"MaterialSpecular", Math3D::Vector4(0.7f, 0, 0, 0)},
          {"Glossiness", Math3D::Vector4(0, 0, 8, 0)}},
         {kPoint, kDirectional},
         0,
         false,
         true},
        {"TextureInsteadOfColour", {phase(0), camera}, {kDirectional}, 0, false, true},
        {"ShadowMapReady",
         {phase(0), colour, camera, {"ShadowMapInfo", Math3D::Vector4(1, 50, 10, 0)}},
         {kDirectional, kPoint},
         0,
         false,
         true},
        {"ShadowMapNotReady",
         {phase(0), colour, camera, {"ShadowMapInfo", Math3D::Vector4(0, 50, 10, 0)}},
         {kDirectional},
         0,
         false,
         true},
        {"FogLinear", {phase(0), colour, camera, fog(1), fogColour}, {kDirectional}, 0, false, true},
        {"FogExp", {phase(0), colour, camera, fog(2), fogColour}, {kDirectional}, 0, false, true},
        {"FogExp2", {phase(0), colour, camera, fog(3), fogColour}, {kDirectional}, 0, false, true},
        {"FocusPass",
         {phase(0),
          colour,
          camera,
          {"DOFEnable", Math3D::Vector4(1, 0, 0, 0)},
          {"FocusingDistance", Math3D::Vector4(2.1f, 0, 0, 0)},
          {"FocalSize", Math3D::Vector4(0.1f, 0, 0, 0)},
          {"NearDepthPlane", Math3D::Vector4(1.8f, 0, 0, 0)},
          {"FarDepthPlane", Math3D::Vector4(3, 0, 0, 0)},
          {"FarClamp", Math3D::Vector4(1, 0, 0, 0)}},
         {kDirectional},
         0,
         false,
         true},
        {"PbrMaterial",
         {phase(0),
          colour,
          camera,
          {"IsPBRMaterial", Math3D::Vector4(1, 0, 0, 0)},
          {"AlbedoColor", Math3D::Vector4(0.5f, 0.9f, 0.9f, 1)},
          {"Metalliness", Math3D::Vector4(0.3f, 0, 0, 0)},
          {"Smoothness", Math3D::Vector4(0.6f, 0, 0, 0)}},
         {kPoint},
         0,
         true,
         true},
        {"SkinnedByThePalette",
         {phase(0), colour, camera, {"UseMatrixPalette", Math3D::Vector4(1, 0, 0, 0)}},
         {kDirectional},
         0,
         false,
         true},
        {"DeferredColour", {phase(201), colour}, {kDirectional}, 0, true, true},
        {"DeferredNormal", {phase(202), colour}, {kDirectional}, 0, true, false},
        {"DeferredPosition", {phase(103), colour, camera}, {kDirectional}, 0, true, true},
        {"DeferredLightDepth", {phase(203), colour}, {kDirectional}, 0, true, true},
    };
}

// Runs each test once for each shader folder. The fixture owns the program, the quad and the
// textures; the links and raw pointers that tests hold only borrow them and end with the test
// body.
class ShaderVariantsTest : public ShaderTest::GpuShaderTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    // The base class goes first, since MakeTarget works with the device and context it provides.
    // The shader folder is set after it, so the folder of this run is the one in force when a test
    // loads its program.
    void SetUp() override {
        GpuShaderTest::SetUp();
        Tovra::Renderer::ShaderSource::SetShaderFolder(GetParam());
        MakeTarget();
    }
    // What was made with the device is given up before the base class tears down its own part. A
    // test that never called MakeTextures arrives here with the four texture pointers still null.
    void TearDown() override {
        defaultHandle.reset();
        quad.reset();
        Gpu::SafeRelease(diffuseView);
        Gpu::SafeRelease(diffuseTexture);
        Gpu::SafeRelease(shadowView);
        Gpu::SafeRelease(shadowTexture);
        GpuShaderTest::TearDown();
    }
    // Tells the sets apart by their folder name, so a renamed folder would silently change which
    // cases run. Rows marked pbrOnly are skipped when this is false.
    bool IsPbrSet() const { return std::string(GetParam()).find("pbr") != std::string::npos; }

    // A quad across the target at depth 0.5, facing the camera.
    void MakeQuad(ShaderProgram& program) {
        // A new buffer replaces the previous one, and it is tied to its program before memory is
        // allocated and attributes are looked up by name. Draw uses this buffer, so it must have
        // been made for the program being drawn.
        quad.reset(new VertexBuffer());
        quad->SetProgram(&program);
        VertexBufferImpl& impl = *quad->GetImpl();
        impl.Allocate(4);
        // Strip order: the first three corners make one triangle and the last three the other, and
        // together they cover the square. The link's matrices are identity, so these numbers are
        // clip coordinates already and reach the edges of the target.
        const float corners[4][3] = {{-1, -1, 0.5f}, {-1, 1, 0.5f}, {1, -1, 0.5f}, {1, 1, 0.5f}};
        const float normal[3] = {0, 0, -1};
        for (int v = 0; v < 4; ++v) {
            // The position is written without a check because each program drawn here must have
            // it. The attributes below may be absent, in which case their address is null and they
            // are skipped.
            std::memcpy(impl.AttributeAddress(v, InternString("Position")), corners[v], sizeof corners[v]);
            if (float* n = impl.AttributeAddress(v, InternString("Normal")))
                std::memcpy(n, normal, sizeof normal);
            // Maps the corner range -1 to 1 onto 0 to 1: the corner at (-1, 1) gets (0, 1).
            const float uv[2] = {corners[v][0] * 0.5f + 0.5f, corners[v][1] * 0.5f + 0.5f};
            if (float* t = impl.AttributeAddress(v, InternString("UV")))
                std::memcpy(t, uv, sizeof uv);
            // The full weight is on the first bone, the single one the link uploads, so a skinned
            // draw moves the quad by exactly that bone.
            const float weight[4] = {1, 0, 0, 0};
            if (float* w = impl.AttributeAddress(v, InternString("Weight")))
                std::memcpy(w, weight, sizeof weight);
        }
    }
    // One draw; with general set the general shader replaces whichever copy the constants chose.
    std::vector<uint8_t> Draw(ShaderProgram& program, VariantCaseLink& link, bool general,
                              bool bindFirst = true) {
        // Cleared at each draw, so a draw that produces nothing reads back as black instead of
        // showing the picture before it.
        context->ClearRenderTargetView(targetView, black);
        // The set lives for this one draw and takes the link by address, so the link has to
        // outlive the call.
        ShaderComponentLinkSet links;
        links.Add(&link);
        // With bindFirst the program is bound while its constants still hold the previous draw's
        // values, and the copy has to follow when they change. The other order binds with the new
        // values in place.
        if (bindFirst) {
            EXPECT_TRUE(program.GetImpl()->Bind());
        }
        links.Apply(program, 0);
        if (!bindFirst) {
            EXPECT_TRUE(program.GetImpl()->Bind());
        }
        ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
        // Done after both Bind and Apply, so that it replaces the choice they made. Both stages
        // are swapped together. The objects still report the chosen copy through SelectedShader,
        // since the swap goes straight to the context.
        if (general) {
            context->VSSetShader(program.GetImpl()->GetVertexObject()->vertexShader);
            context->PSSetShader(ps->pixelShader);
        }
        ps->BindTextures();
        EXPECT_TRUE(quad->GetImpl()->Draw(4, Tovra::Renderer::PrimitiveTriangleStrip));
        return ReadBack();
    }
    static void FillLights(VariantCaseLink& link, const std::vector<VariantLight>& kinds, float falloff) {
        // Entries beyond the given kinds are not touched. Filling a link again with a longer list
        // that starts with the same kinds therefore leaves the first lights as they were and just
        // adds the new ones.
        for (size_t i = 0; i < kinds.size(); ++i) {
            // This number is what the shader and the key read as the light's kind. A list of spot,
            // directional and point becomes 3, 1, 2.
            const float w = kinds[i] == kDirectional ? 1.0f : kinds[i] == kPoint ? 2.0f : 3.0f;
            // Directional lights point along their vector; point and spot lights stand in front of the quad.
            link.lights[i] = kinds[i] == kDirectional
                                 ? Math3D::Vector4(0.3f, -0.4f, 1, w)
                                 : Math3D::Vector4(0.4f * float(i) - 0.3f, 0.2f, 0.1f, w);
            // Each index gets its own colour, so lights that were mixed up would show in the
            // picture: index 0 is (0.9, 0.7, 0.5) and index 1 is (0.7, 0.7, 0.6).
            link.colours[i] = Math3D::Vector4(0.9f - 0.2f * float(i), 0.7f, 0.5f + 0.1f * float(i), falloff);
            link.spotDirections[i] = Math3D::Vector4(0.1f, -0.1f, 1, 0);
            link.spotFactors[i] = Math3D::Vector4(0.5f, 0.8f, 0, 1.6f);
        }
    }
    // The Default program with the quad and the textures the cases draw with; null when it does not load.
    ShaderProgram* LoadDefaultToDraw() {
        // Meant to be called once in a test: MakeTextures stores into the fixture's pointers, and
        // TearDown releases each of them once. The returned program belongs to defaultHandle and
        // is valid until then.
        defaultHandle.reset(new Tovra::Resource::ResourceShaderProgram());
        if (!defaultHandle->Load(InternString("Default"), InternString("Default")))
            return nullptr;
        MakeQuad(*defaultHandle->GetProgram());
        MakeTextures();
        return defaultHandle->GetProgram();
    }
    // Copies the row's values into the link but lends it the fixture's textures. Those must exist
    // already, so LoadDefaultToDraw comes first; otherwise the link gets null and sets none.
    void Fill(VariantCaseLink& link, const VariantCase& c) const {
        link.vectors = c.vectors;
        FillLights(link, c.lights, c.falloff);
        link.diffuse = diffuseView;
        link.shadow = shadowView;
    }
    // The ASSERT checks need a function without a return value. A failure leaves this function and
    // marks the test as failed, but does not stop the caller.
    void MakeTextures() {
        Gpu::Texture2DDesc desc;
        desc.width = 1;
        desc.height = 1;
        desc.format = Gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = Gpu::Bind::ShaderResource;
        // Three clearly different channels, so a picture drawn from the texture cannot pass for
        // one drawn from the orange constant.
        const uint8_t texel[4] = {40, 200, 120, 255};
        Gpu::SubresourceData data{texel, 4, 4};
        ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &data, &diffuseTexture));
        ASSERT_EQ(Gpu::Results::Ok, device->CreateShaderResourceView(diffuseTexture, nullptr, &diffuseView));
        // Nearer to the light than the quad: what the map covers is in shadow.
        desc.format = Gpu::Format::R32Float;
        // With identity light matrices the quad lies at depth 0.5 as the light sees it, well
        // behind this 0.1, so the comparison does not hang on rounding.
        const float depth = 0.1f;
        // The sizes stay at 4 bytes: one 32-bit float takes as much room as the four 8-bit
        // channels of the texture above.
        Gpu::SubresourceData depthData{&depth, 4, 4};
        ASSERT_EQ(Gpu::Results::Ok, device->CreateTexture2D(&desc, &depthData, &shadowTexture));
        ASSERT_EQ(Gpu::Results::Ok, device->CreateShaderResourceView(shadowTexture, nullptr, &shadowView));
    }
    // Gives the largest difference of any single byte, alpha included. Images of unequal size
    // start at 256, one more than two bytes can differ by, so no tolerance used here accepts them.
    // Two empty images count as equal.
    static int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int largest = a.size() == b.size() ? 0 : 256;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }

    // The directional light's case: the values the kept-copy tests change from.
    static VariantCase DirectionalCase() {
        // The row is returned as a copy, because the table it comes from is gone once the loop is
        // left.
        for (const VariantCase& c : VariantCases())
            if (std::string(c.name) == "Directional")
                return c;
        // Returned when the row was renamed or removed. Its name fails the ASSERT_STREQ that
        // callers make first, so they stop there instead of testing an empty draw.
        return {"missing", {}, {}, 0, false, false};
    }

    const float black[4] = {0, 0, 0, 0};
    // Owns the program whose raw pointer the tests pass around; loading again through
    // LoadDefaultToDraw would end the earlier program.
    std::unique_ptr<Tovra::Resource::ResourceShaderProgram> defaultHandle;
    std::unique_ptr<VertexBuffer> quad;
    Gpu::Texture2D* diffuseTexture = nullptr;
    Gpu::ShaderResourceView* diffuseView = nullptr;
    Gpu::Texture2D* shadowTexture = nullptr;
    Gpu::ShaderResourceView* shadowView = nullptr;
};

TEST_P(ShaderVariantsTest, EachDecidingValueDrawsTheGeneralShadersPixels) {
    ShaderProgram* loaded = LoadDefaultToDraw();
    ASSERT_NE(nullptr, loaded);
    ShaderProgram& program = *loaded;
    ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
    // Without decisions there would be no copies, and the comparisons below would set the general
    // shader against itself. The same is asked of the vertex stage.
    ASSERT_TRUE(ps->variants.TakesDecisions());
    Tovra::Renderer::ShaderObjectVertex* vs = program.GetImpl()->GetVertexObject();
    ASSERT_TRUE(vs->variants.TakesDecisions());
    for (const VariantCase& c : VariantCases()) {
        if (c.pbrOnly && !IsPbrSet())
            continue;
        SCOPED_TRACE(c.name);
        VariantCaseLink link;
        Fill(link, c);
        // The specialised picture comes first and the chosen shaders are checked right after it,
        // so the checks speak of this draw and not of the general one that follows.
        const std::vector<uint8_t> specialised = Draw(program, link, false);
        ASSERT_NE(ps->pixelShader, ps->SelectedShader()) << "a copy for these values draws";
        ASSERT_NE(vs->vertexShader, vs->SelectedShader()) << "a copy for these values draws";
        const std::vector<uint8_t> general = Draw(program, link, true);
        // One step in 255 is allowed because a specialised copy may order its arithmetic
        // differently and round the other way.
        EXPECT_LE(LargestDifference(specialised, general), 1);
        if (c.expectsColour) {
            int brightest = 0;
            // Steps over whole texels and looks at red, green and blue. Alpha is left out, since
            // an opaque black picture would otherwise count as bright.
            for (size_t i = 0; i < general.size(); i += 4)
                brightest = std::max({brightest, int(general[i]), int(general[i + 1]), int(general[i + 2])});
            EXPECT_GT(brightest, 10) << "more than a black frame";
        }
    }
}

TEST_P(ShaderVariantsTest, AChangedDecidingValuePicksItsOwnCopyInEitherBindOrder) {
    Tovra::Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Default"), InternString("Default")));
    ShaderProgram& program = *handle.GetProgram();
    MakeQuad(program);
    ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
    VariantCaseLink link;
    link.vectors = {{"DiffuseColor", Math3D::Vector4(0.9f, 0.5f, 0.2f, 1)},
                    {"CameraPos", Math3D::Vector4(0, 0, -2, 1)},
                    {"FogColor", Math3D::Vector4(0, 0, 1, 1)}};
    FillLights(link, {kDirectional}, 0);
    // The picture without fog. It is compared again after each return from fog, so it must be
    // drawn before the first fog value is added.
    const std::vector<uint8_t> clear = Draw(program, link, false);
    const Gpu::PixelShader* clearCopy = ps->SelectedShader();
    // Dense fog: the frame turns blue. Binding before or after the constants picks the same copy.
    for (bool bindFirst : {true, false}) {
        SCOPED_TRACE(bindFirst ? "bind, then apply" : "apply, then bind");
        // Appended last so that pop_back removes exactly this entry and restores the list. The
        // high density makes the fog colour, pure blue here, cover nearly the whole surface
        // colour.
        link.vectors.push_back({"FogFactor", Math3D::Vector4(2, 0, 0, 50)});
        const std::vector<uint8_t> fogged = Draw(program, link, false, bindFirst);
        EXPECT_NE(clearCopy, ps->SelectedShader());
        // The count is 2 in both passes of the loop: the second pass must find the fogged copy
        // made by the first, although the bind order differs.
        EXPECT_EQ(2, ps->variants.GetCount());
        // The middle of the 32 by 32 target, well inside the quad. Channel 2 is blue and channel 0
        // is red.
        EXPECT_GT(Pixel(fogged, 16, 16)[2], 240);
        EXPECT_LT(Pixel(fogged, 16, 16)[0], 15);
        EXPECT_LE(LargestDifference(fogged, Draw(program, link, true)), 1);
        // Back to no fog: the first copy again, no third one.
        link.vectors.pop_back();
        // Drawn in the same bind order as the fogged picture, so the way back is tested for both
        // orders too.
        EXPECT_LE(LargestDifference(clear, Draw(program, link, false, bindFirst)), 1);
        EXPECT_EQ(clearCopy, ps->SelectedShader());
        EXPECT_EQ(2, ps->variants.GetCount());
        // The picture without fog is clearly red in the middle. If it were dark there, the low red
        // value under fog would prove nothing.
        EXPECT_GT(Pixel(clear, 16, 16)[0], 100);
    }
}

// The copy stays chosen while the deciding values stay: each case's values after the directional
// light's must draw as the general shader does, and the directional light's copy comes back after.
TEST_P(ShaderVariantsTest, AKeptCopyIsChosenAgainWhenAnyDecidingValueChanges) {
    ShaderProgram* loaded = LoadDefaultToDraw();
    ASSERT_NE(nullptr, loaded);
    ShaderProgram& program = *loaded;
    ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
    Tovra::Renderer::ShaderObjectVertex* vs = program.GetImpl()->GetVertexObject();
    const VariantCase base = DirectionalCase();
    ASSERT_STREQ("Directional", base.name);
    VariantCaseLink baseLink;
    Fill(baseLink, base);
    const std::vector<uint8_t> basePicture = Draw(program, baseLink, false);
    // Kept as plain addresses: getting the same address later shows that the copy was found again,
    // not compiled a second time.
    const Gpu::PixelShader* basePixelCopy = ps->SelectedShader();
    const Gpu::VertexShader* baseVertexCopy = vs->SelectedShader();
    for (const VariantCase& c : VariantCases()) {
        // The base row is left out because it would change nothing. Rows for the other shader set
        // are skipped as before.
        if ((c.pbrOnly && !IsPbrSet()) || std::string(c.name) == base.name)
            continue;
        SCOPED_TRACE(c.name);
        VariantCaseLink link;
        Fill(link, c);
        const std::vector<uint8_t> changed = Draw(program, link, false);
        EXPECT_LE(LargestDifference(changed, Draw(program, link, true)), 1);
        // Going back to the base values in each round means that the next row is again a change
        // from the directional light and not from the row before it.
        EXPECT_LE(LargestDifference(basePicture, Draw(program, baseLink, false)), 1);
        EXPECT_EQ(basePixelCopy, ps->SelectedShader());
        EXPECT_EQ(baseVertexCopy, vs->SelectedShader());
    }
}

// After a draw has chosen its copies, one value changed at a time: a deciding value picks the copy
// of the key worked out afresh in the stage it decides (the cached key must not keep the old one)
// and draws what the general shader draws; a value no decision reads works out no key and keeps
// both copies.
TEST_P(ShaderVariantsTest, AfterACachedDrawADecidingValuePicksItsCopyAndAnotherValueKeepsTheKey) {
    const VariantCase base = DirectionalCase();
    ASSERT_STREQ("Directional", base.name);
    ShaderProgram* program = LoadDefaultToDraw();
    ASSERT_NE(nullptr, program);
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    Tovra::Renderer::ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    // Builds a change that appends one value. The link sets its vectors in order, so the appended
    // value wins over one of the same name from the base row.
    const auto setVector = [](const char* name, Math3D::Vector4 value) {
        return [name, value](VariantCaseLink& link) { link.vectors.push_back({name, value}); };
    };
    // One change to the base draw. The flag decides says whether the change must give a new key in
    // at least one stage; when it is false, neither stage may work out a key at all.
    struct OneChange {
        const char* name;
        std::function<void(VariantCaseLink&)> change;
        bool decides;
        bool pbrOnly;
    };
    const OneChange changes[] = {
        {"DrawPhase", setVector("DrawPhase", Math3D::Vector4(4, 0, 0, 0)), true, false},
        {"ShadowMapInfo", setVector("ShadowMapInfo", Math3D::Vector4(1, 50, 10, 0)), true, false},
        {"DOFEnable", setVector("DOFEnable", Math3D::Vector4(1, 0, 0, 0)), true, false},
        {"FogFactor", setVector("FogFactor", Math3D::Vector4(2, 2.4f, 3.2f, 0.6f)), true, false},
        {"IsPBRMaterial", setVector("IsPBRMaterial", Math3D::Vector4(1, 0, 0, 0)), true, true},
        {"DiffuseColorAlpha", setVector("DiffuseColor", Math3D::Vector4(0.9f, 0.5f, 0.2f, 0)), true, false},
        {"MaterialSpecular", setVector("MaterialSpecular", Math3D::Vector4(0.7f, 0, 0, 0)), true, false},
        {"UseMatrixPalette", setVector("UseMatrixPalette", Math3D::Vector4(1, 0, 0, 0)), true, false},
        {"LightKind", [](VariantCaseLink& link) { link.lights[0].w = 2; }, true, false},
        {"LightCount",
         [](VariantCaseLink& link) {
             // The first light is written again with the same values, as the base row also has a
             // directional light and falloff 0. What differs is the added light: the count goes
             // from 1 to 2 and the kinds from 1 to 3.
             FillLights(link, {kDirectional, kPoint}, 0);
         },
         true, false},
        {"CameraPos", setVector("CameraPos", Math3D::Vector4(-0.4f, 0.3f, -1.5f, 1)), false, false},
        {"AmbientColor", setVector("AmbientColor", Math3D::Vector4(0.5f, 0.1f, 0.1f, 1)), false, false},
        {"Glossiness", setVector("Glossiness", Math3D::Vector4(0, 0, 30, 0)), false, false},
        {"FogColor", setVector("FogColor", Math3D::Vector4(0.2f, 0.9f, 0.3f, 1)), false, false},
    };
    // Lets the same checks run for the vertex and the pixel stage. It refers to the program's own
    // objects, so it always sees their present constants and must not outlive the program.
    struct Stage {
        const ShaderVariants& variants;
        const Tovra::Renderer::ShaderUniformArray& uniforms;
        // Returns an untyped address because the two stages have different shader types; it is
        // only compared, never used as a shader.
        std::function<const void*()> selected;
        ShaderVariantKey key;
        const void* copy;
        // Works the key out from the constants as they are now, independently of the key the stage
        // has cached. That gives the test something to hold the stage's choice against.
        ShaderVariantKey Fresh() const {
            ShaderVariantKey fresh;
            variants.KeyOf(uniforms, fresh);
            return fresh;
        }
    };
    // Index 0 is the vertex stage and index 1 the pixel stage; keysBefore below follows the same
    // order.
    Stage stages[2] = {
        {vs->variants, vs->uniforms, [vs] { return (const void*)vs->SelectedShader(); }, {}, nullptr},
        {ps->variants, ps->uniforms, [ps] { return (const void*)ps->SelectedShader(); }, {}, nullptr}};
    VariantCaseLink baseLink;
    Fill(baseLink, base);
    const std::vector<uint8_t> basePicture = Draw(*program, baseLink, false);
    // Taken straight after the base draw, while the constants still hold the base values. Taken
    // any later, the key and the copy would describe another draw.
    for (Stage& stage : stages) {
        stage.key = stage.Fresh();
        stage.copy = stage.selected();
    }
    for (const OneChange& c : changes) {
        if (c.pbrOnly && !IsPbrSet())
            continue;
        SCOPED_TRACE(c.name);
        VariantCaseLink link;
        Fill(link, base);
        c.change(link);
        // Read in each round just before the changed draw. The previous draw was always the base
        // one, so only the change itself can add to these counters, and keys worked out by earlier
        // rounds do not matter.
        const uint64_t keysBefore[2] = {stages[0].variants.KeysWorkedOut(),
                                        stages[1].variants.KeysWorkedOut()};
        const std::vector<uint8_t> changed = Draw(*program, link, false);
        bool anotherKey = false;
        for (int s = 0; s < 2; ++s) {
            const Stage& stage = stages[s];
            if (!c.decides) {
                // The whole set of constants is applied again in this draw, lights included. The
                // counter must still stand, since none of the deciding values differs from what is
                // there already.
                EXPECT_EQ(keysBefore[s], stage.variants.KeysWorkedOut()) << "stage " << s;
                EXPECT_EQ(stage.copy, stage.selected()) << "stage " << s;
                continue;
            }
            const bool keyChanged = !(stage.Fresh() == stage.key);
            anotherKey = anotherKey || keyChanged;
            // Demands a new copy exactly where the key is new. A value that decides in one stage
            // alone must leave the other stage's copy in place.
            EXPECT_EQ(keyChanged, stage.selected() != stage.copy) << "stage " << s;
        }
        // One stage with a new key is enough. For a value that does not decide, the loop above
        // left anotherKey false, so this holds by itself.
        EXPECT_EQ(c.decides, anotherKey) << "a deciding value that decides nothing tests nothing";
        EXPECT_LE(LargestDifference(changed, Draw(*program, link, true)), 1);
        // The base values again: their copies, their picture.
        EXPECT_LE(LargestDifference(basePicture, Draw(*program, baseLink, false)), 1);
        // Both stages must be back at their base copies, which also prepares the next round's
        // comparison.
        for (const Stage& stage : stages)
            EXPECT_EQ(stage.copy, stage.selected());
    }
}

// The program's first frame: held vertex stages draw with the general shader and make no copy;
// the first draw after a hold picks the copy, also when no deciding value changed since the
// stage last chose one.
TEST_P(ShaderVariantsTest, HeldVertexCopiesDrawTheGeneralShaderAndTheCopyComesAfterTheHold) {
    // The hold is a global switch, so it is tied to a scope: it is lifted however the scope is
    // left, and cannot reach into a later test.
    struct HoldForTheTest {
        HoldForTheTest() { Tovra::Renderer::HoldVertexCopies(true); }
        ~HoldForTheTest() { Tovra::Renderer::HoldVertexCopies(false); }
    };
    ShaderProgram* program = LoadDefaultToDraw();
    ASSERT_NE(nullptr, program);
    Tovra::Renderer::ShaderObjectVertex* vs = program->GetImpl()->GetVertexObject();
    ShaderObjectPixel* ps = program->GetImpl()->GetPixelObject();
    // Kept in a variable because the iterator found below points into it throughout the loop body.
    const std::vector<VariantCase> cases = VariantCases();
    // Rigid and skinned: the skinned quad lands elsewhere, so a wrong vertex path shows.
    for (const char* name : {"Directional", "SkinnedByThePalette"}) {
        SCOPED_TRACE(name);
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const VariantCase& v) { return std::string(v.name) == name; });
        ASSERT_NE(cases.end(), c);
        VariantCaseLink link;
        Fill(link, *c);
        // Counted anew for each name, since the first name has already left copies behind when the
        // second one starts.
        const int copiesBefore = vs->variants.GetCount();
        const Gpu::VertexShader* copy = nullptr;
        std::vector<uint8_t> first;
        // The first round holds before a copy for these values exists, the second when it does. In
        // both, the held draw must use the general shader.
        for (int hold = 0; hold < 2; ++hold) {
            SCOPED_TRACE(hold == 0 ? "first hold" : "held again after the copy was made");
            std::vector<uint8_t> held;
            {
                // The inner block ends the hold before the next draw, which uses the same link:
                // nothing but the end of the hold gives the stage a reason to choose again.
                HoldForTheTest holding;
                held = Draw(*program, link, false);
                EXPECT_EQ(vs->vertexShader, vs->SelectedShader());
                // In the first round the count is unchanged; in the second it is one higher,
                // because the copy made after the first hold is still kept.
                EXPECT_EQ(copiesBefore + hold, vs->variants.GetCount()) << "no vertex copy while held";
                EXPECT_NE(ps->pixelShader, ps->SelectedShader()) << "pixel copies are not held";
            }
            const std::vector<uint8_t> after = Draw(*program, link, false);
            EXPECT_NE(vs->vertexShader, vs->SelectedShader()) << "the copy draws after the hold";
            EXPECT_EQ(copiesBefore + 1, vs->variants.GetCount());
            if (hold == 0) {
                // Remembered from the first round, so that the second can show that the same copy
                // returns after another hold and that no new one is built.
                copy = vs->SelectedShader();
                first = after;
            }
            EXPECT_EQ(copy, vs->SelectedShader());
            // A held draw may pair the general vertex shader with a specialised pixel shader, so
            // the pictures on both sides of the hold have to match.
            EXPECT_LE(LargestDifference(held, after), 1);
            EXPECT_LE(LargestDifference(first, after), 1);
        }
        // Drawn as the general shader draws these values, and more than a black frame.
        EXPECT_LE(LargestDifference(first, Draw(*program, link, true)), 1);
        int brightest = 0;
        for (size_t i = 0; i < first.size(); i += 4)
            brightest = std::max({brightest, int(first[i]), int(first[i + 1]), int(first[i + 2])});
        EXPECT_GT(brightest, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(BothShaderSets, ShaderVariantsTest,
                         ::testing::Values("enginedata/hls11", "enginedata/hls11pbr"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The test framework accepts just letters, digits and underscores in
                             // such a name and needs each to be unique, so the folder path itself
                             // cannot serve.
                             return std::string(info.param).find("pbr") != std::string::npos ? "Pbr"
                                                                                             : "Forward";
                         });

// Shaders of the scratch folder: the engine's decisions named or not.
class ShaderVariantsSourceTest : public ShaderTest::GpuShaderTest {
protected:
    void SetUp() override {
        GpuShaderTest::SetUp();
        MakeTarget();
    }
    // Reads FogFactor but contains none of the names of the engine's decisions, so this stage
    // stays general and the tests below are about the pixel stage.
    const std::string vertex =
        "struct VS_INPUT { float3 Position : POSITION; };\n"
        "cbuffer SHADER_EXTERN { float4 FogFactor; };\n"
        "float4 VS(VS_INPUT input) : SV_POSITION { return float4(input.Position, 1.0 + FogFactor.w); }\n";
};

TEST_F(ShaderVariantsSourceTest, AShaderNamingNoDecisionKeepsItsGeneralShader) {
    WriteShader(
        "Own", vertex,
        "cbuffer SHADER_EXTERN { float4 FogFactor; };\n"
        "float4 PS(float4 pos : SV_POSITION) : SV_Target { return float4(FogFactor.x * 0.25, 0, 0, 1); }\n");
    Tovra::Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Own"), InternString("Own")));
    ShaderObjectPixel* ps = handle.GetProgram()->GetImpl()->GetPixelObject();
    // The shader does read FogFactor, but a stage takes a decision only when its source names the
    // macro for it.
    EXPECT_FALSE(ps->variants.TakesDecisions());
    handle.GetProgram()->SetVector4(InternString("FogFactor"), Math3D::Vector4(2, 0, 0, 0));
    // SelectShader makes the choice directly, with no draw needed. The fog mode set above is a
    // whole number, so it would have led to a copy had the shader named the macro.
    EXPECT_EQ(ps->pixelShader, ps->SelectShader());
    EXPECT_EQ(0, ps->variants.GetCount());
}

TEST_F(ShaderVariantsSourceTest, ACopyThatDoesNotBuildLeavesTheGeneralShaderWithALogLine) {
    // The macro's name used as a variable: defining it breaks the copy, not the shader.
    WriteShader(
        "Clash", vertex,
        "cbuffer SHADER_EXTERN { float4 FogFactor; };\n"
        "float4 PS(float4 pos : SV_POSITION) : SV_Target\n{\n    float SCENE_FOG_MODE = FogFactor.x;\n"
        "    return float4(SCENE_FOG_MODE * 0.25, 0, 0, 1);\n}\n");
    Tovra::Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Clash"), InternString("Clash")));
    ShaderObjectPixel* ps = handle.GetProgram()->GetImpl()->GetPixelObject();
    // The name is found in the text even though it is used as a variable, so a copy is attempted.
    // The define then puts a number where the declaration needs a name, and the compile fails.
    ASSERT_TRUE(ps->variants.TakesDecisions());
    handle.GetProgram()->SetVector4(InternString("FogFactor"), Math3D::Vector4(2, 0, 0, 0));
    // Starts after the load, so the lines it holds come from the attempt to build the copy.
    ShaderTest::LogCapture log;
    EXPECT_EQ(ps->pixelShader, ps->SelectShader());
    EXPECT_TRUE(log.Has("Shader Clash: specialised copy failed")) << log.Text();
    // Tried once: the failure is remembered, not compiled again at every draw.
    log.lines.clear();
    EXPECT_EQ(ps->pixelShader, ps->SelectShader());
    // The failed attempt keeps its place in the list, which is how the second selection knows not
    // to try again.
    EXPECT_EQ(1, ps->variants.GetCount());
    EXPECT_FALSE(log.Has("specialised copy failed"));
}

TEST_F(ShaderVariantsSourceTest, CopiesStopAtTheLimitAndTheGeneralShaderDrawsTheRest) {
    // The macro is tested with ifdef, so the source builds both without it, as the general shader,
    // and with it, as a copy.
    WriteShader("Many", vertex,
                "cbuffer SHADER_EXTERN { float4 FogFactor; };\n"
                "float4 PS(float4 pos : SV_POSITION) : SV_Target\n{\n#ifdef SCENE_FOG_MODE\n"
                "    return float4(SCENE_FOG_MODE * 0.01 + FogFactor.y, 0, 0, 1);\n#else\n"
                "    return float4(FogFactor.x * 0.01, 0, 0, 1);\n#endif\n}\n");
    Tovra::Resource::ResourceShaderProgram handle;
    ASSERT_TRUE(handle.Load(InternString("Many"), InternString("Many")));
    ShaderProgram& program = *handle.GetProgram();
    ShaderObjectPixel* ps = program.GetImpl()->GetPixelObject();
    ShaderTest::LogCapture log;
    // Runs one step past the limit. Each whole mode is a new key, 0 included, so modes 0 to limit
    // minus 1 get copies and the last one finds the list full.
    for (int mode = 0; mode <= Tovra::Renderer::ShaderVariantLimit; ++mode) {
        program.SetVector4(InternString("FogFactor"), Math3D::Vector4(float(mode), 0, 0, 0));
        const bool copy = ps->SelectShader() != ps->pixelShader;
        EXPECT_EQ(mode < Tovra::Renderer::ShaderVariantLimit, copy) << mode;
    }
    // The mode that was turned away leaves no entry, unlike a copy that failed to build.
    EXPECT_EQ(Tovra::Renderer::ShaderVariantLimit, ps->variants.GetCount());
    EXPECT_TRUE(log.Has("specialised copies made; the general shader draws the rest")) << log.Text();
    // A value that is not a whole number is left to the general shader without a copy.
    program.SetVector4(InternString("FogFactor"), Math3D::Vector4(0.5f, 0, 0, 0));
    EXPECT_EQ(ps->pixelShader, ps->SelectShader());
}

// The keys and the define lines, without a device.
TEST(ShaderVariantKeyTest, LightListsGiveTheirCountAndKindsAndValuesTheirDefines) {
    Tovra::Renderer::ShaderUniformArray uniforms;
    Tovra::BasicType::String message;
    // Lays out the constants from the source text, which gives the offsets used below without
    // compiling a shader.
    ASSERT_TRUE(Tovra::Renderer::ShaderSourceScanner::ScanConstantBuffer(
        Tovra::BasicType::String("cbuffer SHADER_EXTERN { float4 DrawPhase; float4 LightFactor[17]; };"),
        uniforms, message));
    ShaderVariants variants;
    // Prepare looks for the macro names in a shader's text, so a text made of nothing but the
    // names is enough to switch on these three decisions.
    variants.Prepare(Tovra::BasicType::String("SCENE_DRAW_PHASE SCENE_LIGHT_COUNT SCENE_LIGHT_KINDS"),
                     uniforms);
    ASSERT_TRUE(variants.TakesDecisions());
    const int phaseAt = uniforms.IndexOf(InternString("DrawPhase"));
    const int lightsAt = uniforms.IndexOf(InternString("LightFactor"));
    // A light list given by its w values and a phase, with the three key values expected from
    // them.
    struct LightListCase {
        std::vector<float> ws;
        float phase;
        int count;
        int kinds;
        int phaseValue;
    };
    const LightListCase cases[] = {
        {{}, 0, 0, 0, 0},
        {{1}, 4, 1, 1, 4},
        {{2, 3}, 203, 2, 6, 203},
        {{3, 1, 2, 0, 1}, 0.5f, 3, 7, -1},  // the list ends at the first 0; a half phase is not a value
        {std::vector<float>(16, 2.0f), 1001, 16, 2, -1},
    };
    for (const LightListCase& c : cases) {
        // Clears what the previous row wrote. Otherwise a shorter list would run on into the older
        // lights, as the first w of 0 marks its end.
        std::fill(uniforms.cpuCopy.begin(), uniforms.cpuCopy.end(), 0);
        std::memcpy(uniforms.cpuCopy.data() + uniforms[phaseAt].offset, &c.phase, 4);
        // An array entry takes 16 bytes and its w lies 12 bytes in, so the w of the third light is
        // at byte 44 from the start of LightFactor.
        for (size_t i = 0; i < c.ws.size(); ++i)
            std::memcpy(uniforms.cpuCopy.data() + uniforms[lightsAt].offset + i * 16 + 12, &c.ws[i], 4);
        ShaderVariantKey key;
        variants.KeyOf(uniforms, key);
        EXPECT_EQ(c.phaseValue, key.values[0]) << c.phase;
        EXPECT_EQ(c.count, key.values[7]) << c.ws.size();
        // The kinds are a set of bits: w 1 gives 1, w 2 gives 2 and w 3 gives 4. Lights 2 and 3
        // make 6, and sixteen lights of kind 2 still make 2.
        EXPECT_EQ(c.kinds, key.values[8]) << c.ws.size();
        EXPECT_EQ(-1, key.values[3]) << "fog is not declared";
    }
    ShaderVariantKey key;
    // A value of -1 means that the decision is left to the shader at run time. With nothing else
    // in the key there is nothing to specialise, which is what IsGeneral reports.
    std::fill(std::begin(key.values), std::end(key.values), int16_t(-1));
    EXPECT_TRUE(key.IsGeneral());
    key.values[0] = 4;
    key.values[7] = 2;
    Tovra::BasicType::String text;
    // Entries of -1 write no line. The draw phase writes two, one as a float and one as an
    // integer, while the light count is written as an integer alone.
    ShaderVariants::DefineText(key, text);
    EXPECT_STREQ(
        "#define SCENE_DRAW_PHASE 4.0\n#define SCENE_DRAW_PHASE_INT 4\n#define SCENE_LIGHT_COUNT 2\n",
        text.GetText());
}

// A vertex copy draws beside a pixel copy only when they agree: the same value for every decision
// both stages take; a decision only one of them takes does not count.
TEST(ShaderVariantKeyTest, StagesAgreeOnTheDecisionsBothTake) {
    Tovra::Renderer::ShaderUniformArray uniforms;
    Tovra::BasicType::String message;
    ASSERT_TRUE(Tovra::Renderer::ShaderSourceScanner::ScanConstantBuffer(
        Tovra::BasicType::String("cbuffer SHADER_EXTERN { float4 FogFactor; float4 UseMatrixPalette; "
                                 "float4 DrawPhase; };"),
        uniforms, message));
    ShaderVariants vertex, pixel;
    // Both stages are prepared against the same constants but name different macros, so the fog
    // mode is the one decision they share.
    vertex.Prepare(Tovra::BasicType::String("SCENE_FOG_MODE SCENE_MATRIX_PALETTE"), uniforms);
    pixel.Prepare(Tovra::BasicType::String("SCENE_FOG_MODE SCENE_DRAW_PHASE"), uniforms);
    ShaderVariantKey vertexKey, pixelKey;
    // The keys are filled by hand here, so that each difference between the stages is put in on
    // purpose.
    std::fill(std::begin(vertexKey.values), std::end(vertexKey.values), int16_t(-1));
    std::fill(std::begin(pixelKey.values), std::end(pixelKey.values), int16_t(-1));
    vertexKey.values[3] = pixelKey.values[3] = 2;  // the fog mode, which both take
    vertexKey.values[9] = 1;                       // the palette: the vertex stage's own
    pixelKey.values[0] = 4;                        // the draw phase: the pixel stage's own
    EXPECT_TRUE(ShaderVariants::Agree(vertex, vertexKey, pixel, pixelKey));
    // Now the shared decision differs, 2 against 0, while the values that belong to one stage stay
    // as they were. That alone must be enough to part the two copies.
    pixelKey.values[3] = 0;
    EXPECT_FALSE(ShaderVariants::Agree(vertex, vertexKey, pixel, pixelKey));
    // A value left to the shader (-1) on one side only is a different value too.
    pixelKey.values[3] = -1;
    EXPECT_FALSE(ShaderVariants::Agree(vertex, vertexKey, pixel, pixelKey));
}

}  // namespace
