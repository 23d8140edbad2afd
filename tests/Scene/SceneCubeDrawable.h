/*
 * Draws a coloured box from 36 vertices that are made on the first draw, not in the constructor.
 * Draw loads the program if needed, binds it, applies the constants of the caller's links, the
 * group and the box itself, and then issues the triangles. The group supplies the placement, so
 * the vertices stay centred on the local origin.
 */
#pragma once
// A box drawn with the engine's lit "Default" program in one flat colour, for the tests that render
// a real scene and read the picture back.
#include <cmath>
#include <cstring>
#include <memory>

#include "Geometry/BoundingBox.h"
#include "Resource/ResourceShaderHandles.h"
#include "Scene/DrawableComponent.h"
#include "Scene/TransformGroup.h"
#include "foundation/Color.h"
#include "foundation/InternString.h"
#include "foundation/Vector3.h"
#include "render/ShaderComponentLink.h"
#include "render/ShaderProgram.h"
#include "render/Shader.h"
#include "render/VertexBuffer.h"

namespace WorldTest {

using Tovra::Geometry::BoundingBox;
using Tovra::Math3D::Vector3;

// A unit cube drawn with the "Default" program in one flat colour, placed by its group.
class CubeDrawable : public Tovra::Scene::DrawableComponent {
public:
    // The sizes are full edge lengths.
    CubeDrawable(float sx, float sy, float sz, Tovra::Math3D::Color colour)
        : size(sx, sy, sz), colour(colour) {
        shown = true;
    }
    // Fills the caller's box and returns the same object. An edge of 2 spans -1 to 1, which
    // matches the vertices from Build.
    BoundingBox& GetLocalBox(BoundingBox& out) override {
        out = BoundingBox(-size.x / 2, -size.y / 2, -size.z / 2, size.x / 2, size.y / 2, size.z / 2);
        return out;
    }
    void ApplyShaderConstants(Tovra::Renderer::ShaderProgram& program) override {
        program.SetColor(Tovra::BasicType::InternString("DiffuseColor"), colour);
    }
    bool Draw(Tovra::Scene::Camera* camera, Tovra::Renderer::ShaderComponentLinkSet* links) override {
        // If loading fails, the program stays null, so the next draw tries again.
        if (!program.GetProgram() && !Build())
            return false;
        Tovra::Renderer::ShaderProgram& p = *program.GetProgram();
        // The set is local, so the group and this box are added for this draw only. Adding this is
        // what brings ApplyShaderConstants, and with it the colour, into Apply.
        Tovra::Renderer::ShaderComponentLinkSet own(links);
        own.Add(GetDrawGroup(camera));
        own.Add(this);
        p.GetImpl()->Bind();
        own.Apply(p, 0);
        p.GetImpl()->GetPixelObject()->BindTextures();
        // Counts draws that got past the build, whatever the final call returns.
        ++draws;
        return vertices->GetImpl()->Draw(36, Tovra::Renderer::PrimitiveTriangleList);
    }
    bool Build() {
        if (!program.Load(Tovra::BasicType::InternString("Default"),
                          Tovra::BasicType::InternString("Default")))
            return false;
        vertices = std::make_unique<Tovra::Renderer::VertexBuffer>();
        // The program is set before the vertices are allocated, and their attributes are then
        // found by name.
        vertices->SetProgram(program.GetProgram());
        Tovra::Renderer::VertexBufferImpl& impl = *vertices->GetImpl();
        impl.Allocate(36);
        static const float faces[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                          {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
        int v = 0;
        for (const auto& n : faces) {
            const Vector3 normal(n[0], n[1], n[2]);
            // The side axis a is y, or x for the top and bottom faces, where y would be parallel
            // to the normal and the cross product zero.
            const Vector3 a = std::fabs(n[1]) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            Vector3 b;
            a.Cross(b, normal);
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            // Two triangles share the diagonal from corner 0 to corner 2. Six faces of six
            // vertices give the 36 allocated above.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                // Normal plus or minus both side axes gives 1 or -1 on each axis, which half the
                // edge length then scales.
                const float p[3] = {0.5f * size.x * (n[0] + corners[k][0] * a.x + corners[k][1] * b.x),
                                    0.5f * size.y * (n[1] + corners[k][0] * a.y + corners[k][1] * b.y),
                                    0.5f * size.z * (n[2] + corners[k][0] * a.z + corners[k][1] * b.z)};
                std::memcpy(impl.AttributeAddress(v, Tovra::BasicType::InternString("Position")), p,
                            sizeof p);
                // A program without a Normal input gives null here, and the normal is left out.
                if (float* out = impl.AttributeAddress(v, Tovra::BasicType::InternString("Normal")))
                    std::memcpy(out, n, sizeof n);
                ++v;
            }
        }
        return true;
    }

    Vector3 size;
    Tovra::Math3D::Color colour;
    Tovra::Resource::ResourceShaderProgram program;
    std::unique_ptr<Tovra::Renderer::VertexBuffer> vertices;
    int draws = 0;
};

}  // namespace WorldTest
